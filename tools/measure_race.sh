#!/usr/bin/env bash
# Frame rate and peak memory of a windowed race (the autopilot driving, a fixed frame time, no frame-rate cap)
# against the bare SDL window with a GL ES 3 context (bench/bare_window.cpp), side by side in one X server. Two more
# references for the memory: that window drawing 500 lit cubes in raw GL, and the same with the game's libraries
# started and no game (bench/lit_cubes.cpp).
#
#   frames per second: (LONG - SHORT) frames divided by the difference in run time of a LONG and a SHORT run, so
#                      that start-up and shutdown cancel out
#   peak memory:       maximum resident set size (/usr/bin/time -v) of the long run, and its ratio to the bare window
#   x first map:       the frame rate as a ratio to the first --scene of the same binary
#   crashed:           runs whose car crashed within LONG frames (their frame rate mixes in the crash and the
#                      finish panel, so it is not a racing figure: choose another --seed)
#
# Usage: tools/measure_race.sh [--quality Q] [--runs N] [--frames LONG] [--build DIR] [--game BINARY]... [--cpus LIST]
#                              [--scene NAME]... [--seed N]
#   --game may be given more than once (say, a build of an earlier commit and this one) to compare them in one run.
#   --scene may be given more than once (say, City Touge Rally) to compare maps in one run; the default is City.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
quality=1
runs=3
long=1100
short=100
build="$here/build"
cpus="0,1"
games=()
scenes=()
seed=2  # a seed whose autoplay races every map through the default LONG frames
while [ $# -gt 0 ]; do
  case "$1" in
    --quality) quality="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --frames) long="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --game) games+=("$(realpath "$2")"); shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --scene) scenes+=("$2"); shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "measure_race: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -z "${VX_MEASURE_INNER:-}" ]; then
  cmake --build "$build" --target vrellix bare_window lit_cubes >/dev/null
  [ ${#games[@]} -eq 0 ] && games=("$build/vrellix")
  args=(--quality "$quality" --runs "$runs" --frames "$long" --build "$build" --cpus "$cpus" --seed "$seed")
  for g in "${games[@]}"; do args+=(--game "$g"); done
  for m in "${scenes[@]}"; do args+=(--scene "$m"); done
  exec env VX_MEASURE_INNER=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "${args[@]}"
fi

[ ${#scenes[@]} -eq 0 ] && scenes=(City)
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs a program under /usr/bin/time; prints "seconds kilobytes"; its own output goes to $scratch/out.
timed() {
  /usr/bin/time -f "%e %M" -o "$scratch/time" taskset -c "$cpus" "$@" >"$scratch/out" 2>/dev/null || true
  cat "$scratch/time"
}

for ((r = 0; r < runs; ++r)); do
  timed "$build/bare_window" --window 720x1280 | awk '{ print $2 }' >>"$scratch/bare-kb"
  timed "$build/lit_cubes" --window 720x1280 --frames 300 | awk '{ print $2 }' >>"$scratch/cubes-kb"
  timed "$build/lit_cubes" --window 720x1280 --frames 300 --libraries | awk '{ print $2 }' >>"$scratch/libs-kb"
  for i in "${!games[@]}"; do
    for m in "${scenes[@]}"; do
      for frames in "$short" "$long"; do
        rm -rf "$scratch/data"
        timed "${games[$i]}" --window 720x1280 --mute --data-dir "$scratch/data" --scene "$m" --autoplay --dt 0.02 \
          --quality "$quality" --frames "$frames" --seed "$seed" >"$scratch/run"
        read -r secs kb <"$scratch/run"
        echo "$secs" >>"$scratch/secs-$i-$m-$frames"
        if [ "$frames" = "$long" ]; then
          echo "$kb" >>"$scratch/kb-$i-$m"
          # The run summary counts the races that ended.
          grep -q '"raceCount":0[,}]' "$scratch/out" || echo x >>"$scratch/crashed-$i-$m"
        fi
      done
    done
  done
done

bare=$(median <"$scratch/bare-kb")
printf 'Race at quality %s, median of %s\n' "$quality" "$runs"
printf '%-50s %-12s %8s %10s %8s %8s %8s\n' "" map fps "peak MiB" "x bare" "x first" crashed
awk -v kb="$bare" 'BEGIN { printf "%-50s %-12s %8s %10.1f %8.2f %8s %8s\n", "bare window", "-", "-", kb / 1024, 1, "-", "-" }'
for ref in "cubes:500 lit cubes" "libs:500 lit cubes + the game's libraries"; do
  kb=$(median <"$scratch/${ref%%:*}-kb")
  awk -v n="${ref#*:}" -v kb="$kb" -v bare="$bare" \
    'BEGIN { printf "%-50s %-12s %8s %10.1f %8.2f %8s %8s\n", n, "-", "-", kb / 1024, kb / bare, "-", "-" }'
done
for i in "${!games[@]}"; do
  n="${games[$i]}"
  first=""
  for m in "${scenes[@]}"; do
    s=$(median <"$scratch/secs-$i-$m-$short")
    l=$(median <"$scratch/secs-$i-$m-$long")
    kb=$(median <"$scratch/kb-$i-$m")
    fps=$(awk -v s="$s" -v l="$l" -v f=$((long - short)) 'BEGIN { printf "%.2f", f / (l - s) }')
    [ -z "$first" ] && first="$fps"
    crashed=0
    [ -f "$scratch/crashed-$i-$m" ] && crashed=$(wc -l <"$scratch/crashed-$i-$m")
    awk -v n="$n" -v m="$m" -v fps="$fps" -v first="$first" -v kb="$kb" -v bare="$bare" -v c="$crashed/$runs" \
      'BEGIN { printf "%-50s %-12s %8.1f %10.1f %8.2f %8.2f %8s\n", substr(n, length(n) > 50 ? length(n) - 49 : 1), m, fps,
               kb / 1024, kb / bare, fps / first, c }'
  done
done
