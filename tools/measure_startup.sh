#!/usr/bin/env bash
# Times exec to the first frame on screen of the game against a bare SDL window with a GL ES 3 context
# (bench/bare_window.cpp) and that window drawing 500 lit cubes (bench/lit_cubes.cpp), side by side in one X server,
# and prints the medians and their ratio to the bare window.
#
#   cold: empty cache directory (no GL shader caches, no program binaries), a new data directory (first start), and
#         the files the program reads (itself, its libraries, the GL driver, the game's assets and fonts) dropped from
#         the page cache first, for the bare window and the game alike; it then plays on for a few seconds, as a
#         player would, so that the caches are written
#   warm: the same program again after that, and once more: the GL's own shader cache is written in the background
#         and a start that ends early can leave some of it out, so the warm start measured is the third
#
# The time of the first SDL_GL_SwapWindow is noted by tools/measure_first_frame.c (preloaded), so the time measured is
# exec to the first frame shown; each program then ends normally. Runs on two cores by default, as a small phone or laptop would.
#
# Usage: tools/measure_startup.sh [--runs N] [--build DIR] [--game BINARY]... [--cpus LIST] [-- GAME ARGS...]
#   --game may be given more than once (say, a build of an earlier commit and this one) to compare them in one run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs=7
build="$here/build"
cpus="0,1"
games=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --game) games+=("$(realpath "$2")"); shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "measure_startup: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -z "${VX_MEASURE_INNER:-}" ]; then
  cmake --build "$build" --target vrellix bare_window lit_cubes >/dev/null
  cc -shared -fPIC -O2 -o "$build/measure_first_frame.so" "$here/tools/measure_first_frame.c" -ldl
  [ ${#games[@]} -eq 0 ] && games=("$build/vrellix")
  args=(--runs "$runs" --build "$build" --cpus "$cpus")
  for g in "${games[@]}"; do args+=(--game "$g"); done
  exec env VX_MEASURE_INNER=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "${args[@]}" -- "${extra[@]}"
fi

probe="$build/measure_first_frame.so"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Milliseconds from exec to the first frame of one start; the caches and data live under $1.
run_once() {
  local home="$1"; shift
  local t0
  rm -f "$home/first-frame"
  t0=$EPOCHREALTIME
  XDG_CACHE_HOME="$home/cache" VX_FIRST_FRAME_FILE="$home/first-frame" LD_PRELOAD="$probe" \
    taskset -c "$cpus" "$@" >/dev/null 2>&1 || true
  if [ -s "$home/first-frame" ]; then
    awk -v a="$t0" -v b="$(cat "$home/first-frame")" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
  else
    echo "measure_startup: no frame shown by $1" >&2
    echo 1e9
  fi
}

# Drops the files a program reads from the page cache (only those: the rest of the machine keeps its cache), so that
# a cold start reads them from the disk as a first start after booting would. $1 is the program; the assets and
# fonts go too for every program, as the bare window's cold start must be as cold as the game's.
drop_page_cache() {
  local files
  files="$( (ldd "$1" 2>/dev/null | awk '/=> \//{ print $3 }'; echo "$1"
    ls /usr/lib/x86_64-linux-gnu/dri/*.so /usr/lib/x86_64-linux-gnu/libgallium* /usr/lib/x86_64-linux-gnu/libLLVM* \
      2>/dev/null
    find "$here/assets" "$build/assets" /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/wqy -type f \
      2>/dev/null) | sort -u)"
  python3 -c '
import os, sys
for path in sys.stdin.read().split():
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        continue
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
' <<<"$files"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Programs under test: the bare window first, the same window drawing 500 lit cubes with one shader in raw GL (what
# compiling one small program costs cold), then each game.
names=("bare window" "500 lit cubes")
cmds=("$build/bare_window --window 720x1280" "$build/lit_cubes --window 720x1280 --frames FRAMES")
for g in "${games[@]}"; do
  names+=("$g")
  cmds+=("$g --window 720x1280 --mute --frames FRAMES --data-dir DATA ${extra[*]}")
done

for ((r = 0; r < runs; ++r)); do
  for i in "${!cmds[@]}"; do
    home="$scratch/$i-$r"
    mkdir -p "$home/cache"
    read -r -a cmd <<<"${cmds[$i]//DATA/$home/data}"
    drop_page_cache "${cmd[0]}"
    run_once "$home" "${cmd[@]//FRAMES/120}" >>"$scratch/cold-$i"
    run_once "$home" "${cmd[@]//FRAMES/1}" >/dev/null
    run_once "$home" "${cmd[@]//FRAMES/1}" >>"$scratch/warm-$i"
    rm -rf "$home"
  done
done

printf '%-50s %10s %10s %10s %10s\n' "exec to first frame, median of $runs (ms)" warm cold "x warm" "x cold"
bare_warm=$(median <"$scratch/warm-0")
bare_cold=$(median <"$scratch/cold-0")
for i in "${!cmds[@]}"; do
  w=$(median <"$scratch/warm-$i")
  c=$(median <"$scratch/cold-$i")
  awk -v n="${names[$i]}" -v w="$w" -v c="$c" -v bw="$bare_warm" -v bc="$bare_cold" \
    'BEGIN { printf "%-50s %10.1f %10.1f %10.2f %10.2f\n", substr(n, length(n) > 50 ? length(n) - 49 : 1), w, c, w / bw, c / bc }'
done
