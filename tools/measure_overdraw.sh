#!/usr/bin/env bash
# Fragment-shader invocations and fragments that pass the depth test, per screen pixel, of every menu screen and of a
# race on every map, by Mesa's own counters (GALLIUM_HUD's ps-invocations and samples-passed, dumped every frame), in
# a 720 x 1280 window on the software GL. Each figure is the median of the last 60 of 240 frames. The counters count
# what the GL did, so they are the same on a busy machine and an idle one.
#
# Usage: tools/measure_overdraw.sh [--build DIR] [--game BINARY] [--quality N] [--only NAME...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
game=""
quality=1
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --game) game="$(realpath "$2")"; shift 2 ;;
    --quality) quality="$2"; shift 2 ;;
    --only) shift; only=("$@"); break ;;
    *) echo "measure_overdraw: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$game" ] || { cmake --build "$build" --target vrellix >/dev/null; game="$build/vrellix"; }
if [ -z "${VX_MEASURE_INNER:-}" ]; then
  exec env VX_MEASURE_INNER=1 xvfb-run -a -s "-screen 0 720x1280x24" "$0" --game "$game" --quality "$quality" \
    --only "${only[@]}"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
pixels=$((720 * 1280))
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One scene: NAME, whether the privacy question is answered (the first start shows it), then the game's arguments.
measure() {
  local name="$1" answered="$2"; shift 2
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then return; fi
  local data="$scratch/data-$name" hud="$scratch/hud-$name"
  mkdir -p "$data" "$hud"
  [ "$answered" = yes ] && "$game" prefs set PrivacyPolicy 1 --data-dir "$data" >/dev/null 2>&1
  GALLIUM_HUD_VISIBLE=false GALLIUM_HUD="ps-invocations,samples-passed" GALLIUM_HUD_PERIOD=0 \
    GALLIUM_HUD_DUMP_DIR="$hud" XDG_CACHE_HOME="$scratch/cache" \
    "$game" --window 720x1280 --mute --quality "$quality" --frames 240 --seed 3 --data-dir "$data" "$@" \
    >/dev/null 2>&1 || true
  if [ ! -s "$hud/ps_invocations" ]; then
    printf '%-24s %s\n' "$name" "no counters (is the GL Mesa's?)"
    return
  fi
  local inv passed
  inv=$(tail -n 60 "$hud/ps_invocations" | median)
  passed=$(tail -n 60 "$hud/samples_passed" | median)
  awk -v n="$name" -v i="$inv" -v s="$passed" -v p="$pixels" \
    'BEGIN { printf "%-24s %12.2f %12.2f\n", n, i / p, s / p }'
}

printf '%-24s %12s %12s\n' "per pixel, quality $quality" invocations "passed depth"
measure "first start" no
for menu in MainMenu Settings Cars Roulette Credits; do measure "$menu" yes --scene "$menu"; done
for map in City Bridge Farmland Touge Wardesert Zombieland Desert Rally Port AuBeach RusWinter SurfSpot Formula1 \
  SkyRocks; do
  measure "$map" yes --scene "$map" --autoplay
done
