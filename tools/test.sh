#!/usr/bin/env bash
# Builds everything and runs every test.
#   tools/test.sh [CTEST_ARGS...]             the build in build/; without CTEST_ARGS also the browser build and its
#                                             test (tools/web.sh --test; VX_SKIP_WEB=1 leaves them out)
#   tools/test.sh --sanitize [CTEST_ARGS...]  the whole suite again under AddressSanitizer and
#                                             UndefinedBehaviorSanitizer, built with clang in build-asan/ (which
#                                             also holds the fuzz targets that tools/fuzz.sh runs)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build="$here/build-asan"
  "$here/tools/sanitizers/configure.sh" "$build"
  cmake --build "$build"
  cd "$build"
  # shellcheck source=sanitizers/environment.sh
  source "$here/tools/sanitizers/environment.sh"
  ctest --output-on-failure -j "$(nproc)" "$@"
  exit
fi
"$here/tools/setup.sh" "$here/build"
cmake --build "$here/build"
cd "$here/build"
ctest --output-on-failure -j "$(nproc)" "$@"
if [ $# -eq 0 ] && [ -z "${VX_SKIP_WEB:-}" ]; then
  "$here/tools/web.sh" --test
fi
