#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and configures the build tree.
# Usage: tools/setup.sh [BUILD_DIR [CMAKE_OPTION...]]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
[ $# -gt 0 ] && shift

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libgles-dev libegl-dev libglm-dev libstb-dev
  libopenal-dev libsndfile1-dev libbullet-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libspdlog-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei xvfb xauth clang-format
  libegl-mesa0 libgl1-mesa-dri libglx-mesa0
  clang libclang-rt-14-dev
  libnotify-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake_args=(-G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
[ "${CI:-}" = "true" ] && cmake_args+=(-DVX_WERROR=ON)
cmake "${cmake_args[@]}" "$@" >/dev/null
