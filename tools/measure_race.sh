#!/usr/bin/env bash
# Frame rate and peak memory of a windowed City race (the autopilot driving, a fixed frame time, no frame-rate cap)
# against the bare SDL window with a GL ES 3 context (bench/bare_window.cpp), side by side in one X server.
#
#   frames per second: (LONG - SHORT) frames divided by the difference in run time of a LONG and a SHORT run, so
#                      that start-up and shutdown cancel out
#   peak memory:       maximum resident set size (/usr/bin/time -v) of the long run, and its ratio to the bare window
#
# Usage: tools/measure_race.sh [--quality Q] [--runs N] [--frames LONG] [--build DIR] [--game BINARY]... [--cpus LIST]
#   --game may be given more than once (say, a build of an earlier commit and this one) to compare them in one run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
quality=1
runs=3
long=1100
short=100
build="$here/build"
cpus="0,1"
games=()
while [ $# -gt 0 ]; do
  case "$1" in
    --quality) quality="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --frames) long="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --game) games+=("$(realpath "$2")"); shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    *) echo "measure_race: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -z "${VX_MEASURE_INNER:-}" ]; then
  cmake --build "$build" --target vrellix bare_window >/dev/null
  [ ${#games[@]} -eq 0 ] && games=("$build/vrellix")
  args=(--quality "$quality" --runs "$runs" --frames "$long" --build "$build" --cpus "$cpus")
  for g in "${games[@]}"; do args+=(--game "$g"); done
  exec env VX_MEASURE_INNER=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "${args[@]}"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs a program under /usr/bin/time; prints "seconds kilobytes".
timed() {
  /usr/bin/time -f "%e %M" -o "$scratch/time" taskset -c "$cpus" "$@" >/dev/null 2>&1 || true
  cat "$scratch/time"
}

for ((r = 0; r < runs; ++r)); do
  timed "$build/bare_window" --window 720x1280 | awk '{ print $2 }' >>"$scratch/bare-kb"
  for i in "${!games[@]}"; do
    for frames in "$short" "$long"; do
      rm -rf "$scratch/data"
      timed "${games[$i]}" --window 720x1280 --mute --data-dir "$scratch/data" --scene City --autoplay --dt 0.02 \
        --quality "$quality" --frames "$frames" >"$scratch/run"
      read -r secs kb <"$scratch/run"
      echo "$secs" >>"$scratch/secs-$i-$frames"
      [ "$frames" = "$long" ] && echo "$kb" >>"$scratch/kb-$i"
    done
  done
done

bare=$(median <"$scratch/bare-kb")
printf 'City race at quality %s, median of %s\n' "$quality" "$runs"
printf '%-50s %8s %10s %8s\n' "" fps "peak MiB" "x bare"
awk -v kb="$bare" 'BEGIN { printf "%-50s %8s %10.1f %8.2f\n", "bare window", "-", kb / 1024, 1 }'
for i in "${!games[@]}"; do
  s=$(median <"$scratch/secs-$i-$short")
  l=$(median <"$scratch/secs-$i-$long")
  kb=$(median <"$scratch/kb-$i")
  n="${games[$i]}"
  awk -v n="$n" -v s="$s" -v l="$l" -v f=$((long - short)) -v kb="$kb" -v bare="$bare" \
    'BEGIN { printf "%-50s %8.1f %10.1f %8.2f\n", substr(n, length(n) > 50 ? length(n) - 49 : 1), f / (l - s), kb / 1024, kb / bare }'
done
