#!/usr/bin/env bash
# Runs every fuzz target of fuzz/ (libFuzzer, with the sanitizers) for SECONDS each, from its seed corpus in
# fuzz/corpus/<name>/. New inputs go to a scratch corpus, never into the repository; a crash, hang, leak or
# sanitizer report fails the run and leaves the input in build-asan/fuzz/artifacts/.
#   tools/fuzz.sh [SECONDS [TARGET...]]      (default 60 seconds; targets: script command_line game_data ...)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
build="$here/build-asan"
"$here/tools/sanitizers/configure.sh" "$build"
cmake --build "$build" --target "${targets[@]/#/fuzz_}"
# shellcheck source=sanitizers/environment.sh
source "$here/tools/sanitizers/environment.sh"
mkdir -p "$build/fuzz/artifacts"
# One target per core at a time: each libFuzzer run is single-threaded, so CI's cores are all busy.
run_one() {
  local t="$1" scratch
  scratch="$(mktemp -d)"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz/artifacts/$t-" "$scratch" "$here/fuzz/corpus/$t" 2>"$build/fuzz/$t.log"; then
    echo "fuzz: $t FAILED (log: build-asan/fuzz/$t.log)"
    tail -n 40 "$build/fuzz/$t.log"
    rm -rf "$scratch"
    return 1
  fi
  echo "fuzz: $t for ${seconds}s: $(grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz/$t.log" | tr '\n' ' ')"
  rm -rf "$scratch"
}
jobs_max="$(nproc)"
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 1; done
  run_one "$t" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
