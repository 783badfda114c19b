#!/usr/bin/env bash
# Fails (and names the lines) when game code includes a backend or a third-party platform library directly: the
# folders above the engine and platform layers (services, run, track, menus, scenes, app) reach SDL, GL, OpenAL,
# Bullet and SQLite only through the engine's public headers, and never an engine backend folder
# (engine/<subsystem>/<backend>/...). The build already refuses the backend folders; headers installed in the
# system's include directory (<SDL2/SDL.h>, <GLES3/gl3.h>, <AL/al.h>, <sqlite3.h>, ...) only this check can catch.
# `tools/check_includes.sh DIR` checks the game folders under DIR instead of the repository's src/.
set -euo pipefail
cd "$(dirname "$0")/.."
src="${1:-src}"
game=(services run track menus scenes app)
# Third-party headers by the include paths their packages install, and the engine's backend folders.
third_party='(SDL|SDL2/|GL/|GLES[0-9]*/|EGL/|KHR/|AL/|al\.h|alc\.h|bullet/|btBullet|Bullet(Collision|Dynamics)/|LinearMath/|sqlite3)'
backend='engine/[A-Za-z0-9_]+/[A-Za-z0-9_]+/'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*([<\"]${third_party}|[<\"]${backend})"
dirs=()
for g in "${game[@]}"; do
  [ -d "$src/$g" ] && dirs+=("$src/$g")
done
if [ ${#dirs[@]} -eq 0 ]; then
  echo "check_includes: no game folders under $src" >&2
  exit 2
fi
if bad=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "${dirs[@]}"); then
  echo "check_includes: game code includes a backend or third-party header (use the engine's public headers):" >&2
  printf '  %s\n' "$bad" >&2
  exit 1
fi
echo "check_includes: ${#dirs[@]} game folders include no backend or third-party header"
