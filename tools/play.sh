#!/usr/bin/env bash
# Builds and starts the game: in a window when a display exists, otherwise a headless autoplay demo.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/setup.sh" "$here/build"
cmake --build "$here/build" --target vrellix
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/build/vrellix" "$@"
else
  echo "play: no display found, running a headless autoplay demo (pass a display to play in a window)"
  exec "$here/build/vrellix" --headless --autoplay --progress --frames 3000 "$@"
fi
