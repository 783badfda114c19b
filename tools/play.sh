#!/usr/bin/env bash
# Builds and starts the game: in a window when a display exists, otherwise a headless demo of a first start
# (consent, Play, races by the demo driver with their tutorials and finish panels) on a data directory of its own.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/setup.sh" "$here/build"
cmake --build "$here/build" --target vrellix
game="$here/build/vrellix"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi

# A fresh installation every time, never the player's saved progress.
data="$(mktemp -d "${TMPDIR:-/tmp}/vrellix-demo.XXXXXX")"
trap 'rm -rf "$data"' EXIT
frames="${VX_DEMO_FRAMES:-15000}"
# The first start's consent accepted, then the main menu's Play; the demo driver plays every race from there. It
# seldom crashes, so every 45 s of game time the script holds one side for 3 s, into the wall, as a player's slip
# would: each race ends with its crash and finish panel, and the driver's replay starts the next one.
{
  printf '10 tap privacyAcceptButton\n30 tap startGame\n'
  side=Left
  for ((start = 1500; start + 200 < frames; start += 2250)); do
    for ((f = start; f < start + 150; f++)); do echo "$f down ${side}Button"; done
    echo "$((start + 150)) up ${side}Button"
    if [ "$side" = Left ]; then side=Right; else side=Left; fi
  done
} >"$data/demo-script.txt"
echo "play: no display found, so a headless demo: a first start on a fresh data directory ($data), the consent"
echo "play: accepted, Play on the main menu, then $((frames / 50)) s of game time of races by the demo driver"
echo "play: (pass a display to play in a window; one line every 5 s of game time: the scene, what it shows,"
echo "play: the race's score and best, the coins, the crashes so far)"
"$game" --headless --autoplay --progress --frames "$frames" --data-dir "$data" --script "$data/demo-script.txt" \
  "$@" >"$data/out.txt" 2>"$data/log.txt" || {
  code=$?
  cat "$data/out.txt" "$data/log.txt" >&2
  exit "$code"
}
grep '^frame ' "$data/out.txt" || true

pref() { "$game" prefs get "$1" --data-dir "$data" 2>/dev/null || echo 0; }
best=""
for map in City Bridge Farmland Touge Wardesert Zombieland Desert Rally Port AuBeach RusWinter SurfSpot Formula1 \
  SkyRocks; do
  score="$(pref "Best Score$map")"
  [ "$score" != "0" ] && best="$best $map=$score"
done
echo "play: demo over: $(pref RaceCount) races (each ended by a crash), $(pref Coins) coins saved," \
  "best scores:${best:- none}; $(grep -c '' "$data/log.txt") log lines"
echo "play: the game's own summary: $(tail -n 1 "$data/out.txt")"
