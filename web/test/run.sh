#!/usr/bin/env bash
# The browser test: installs its npm packages when missing, takes the desktop build's main menu as the picture to
# compare with (when a desktop build and a display server are there), then runs web/test/browser_test.mjs.
# Usage: web/test/run.sh [BUILD_WEB_DIR [DESKTOP_BINARY]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export VX_WEB_BUILD="${1:-$root/build-web}"
desktop="${2:-$root/build/vrellix}"
cd "$here"
[ -d node_modules/puppeteer-core ] && [ -d node_modules/pngjs ] || npm ci --no-audit --no-fund --loglevel=error
if [ -x "$desktop" ] && command -v xvfb-run >/dev/null; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # A first start (the consent panel) at the browser test's size, after the panel has settled.
  if xvfb-run -a -s "-screen 0 720x1280x24" "$desktop" --window 360x640 --data-dir "$work/data" --mute \
    --frames 200 --screenshot "190:$work/menu.png" >/dev/null 2>"$work/log"; then
    export VX_DESKTOP_MENU="$work/menu.png"
  else
    echo "web test: the desktop main menu could not be taken ($(tail -1 "$work/log"))" >&2
  fi
fi
# One line per check as it passes or fails, then the counts (the TAP reporter, readable in a CI log).
node --test --test-reporter=tap browser_test.mjs
