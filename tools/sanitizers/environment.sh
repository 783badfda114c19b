# The sanitizers' settings for a run of the sanitizer build (sourced by tools/test.sh and tools/fuzz.sh).
sanitizers="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The D-Bus library and the GL driver are loaded for the whole run: SDL and EGL unload them at exit, and the leaks
# they leave behind would then show as frames of no module that no suppression can name.
preload=()
for lib in libdbus-1.so.3; do
  path="$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')"
  [ -n "$path" ] && preload+=("$path")
done
driver="$(find /usr/lib -name swrast_dri.so -print -quit 2>/dev/null || true)"
[ -n "$driver" ] && preload+=("$driver")
LD_PRELOAD="$(IFS=:; echo "${preload[*]}")"
export LD_PRELOAD
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
