#!/usr/bin/env bash
# Builds everything and runs every test.
#   tools/test.sh [CTEST_ARGS...]             the build in build/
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
