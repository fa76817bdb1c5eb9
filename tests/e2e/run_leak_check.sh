#!/usr/bin/env bash
# The leak check: the end-to-end cases that start and stop the program, run with the program
# built under AddressSanitizer and UndefinedBehaviorSanitizer (the asan-gtk preset, the program
# alone), the stand-in and the helpers coming from the debug build. At each exit LeakSanitizer
# looks for memory nobody can reach any more; leaks inside the toolkit's libraries (GTK, GLib,
# WebKit, fontconfig, the tray library: see lsan.supp) are not ours and are left out. Any other
# leak, any memory error and any undefined behaviour of the program fails its case: run_e2e.sh
# reads the sanitizers' reports from the program's standard error.
#
#   run_leak_check.sh --build-dir DEV_DIR --program ASAN_PROGRAM [--artefacts DIR] [CASE ...]
#
# DEV_DIR is a debug build (the dev preset) for the same service origin as ASAN_PROGRAM. The
# default cases: app_quit app_session_end app_main_forward app_windows.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir="" program="" artefacts="" cases=()
while (($#)); do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --artefacts) artefacts=$2; shift 2 ;;
    -*) echo "run_leak_check.sh: unknown option $1" >&2; exit 2 ;;
    *) cases+=("$1"); shift ;;
  esac
done
if [[ -z "$build_dir" || -z "$program" ]]; then
  echo "usage: run_leak_check.sh --build-dir DEV_DIR --program ASAN_PROGRAM [--artefacts DIR] [CASE ...]" >&2
  exit 2
fi
((${#cases[@]})) || cases=(app_quit app_session_end app_main_forward app_windows)
[[ -x "$program" ]] || { echo "leak check: no program at $program" >&2; exit 2; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

origin_of() { sed -n 's/^TARNWICK_SERVICE_ORIGIN:STRING=//p' "$1/CMakeCache.txt" 2>/dev/null; }
program_dir=$(dirname "$(dirname "$program")")
if [[ "$(origin_of "$build_dir")" != "$(origin_of "$program_dir")" ]]; then
  echo "leak check: $program shows $(origin_of "$program_dir"), the debug build in $build_dir" \
    "$(origin_of "$build_dir"): build both for one origin" >&2
  exit 2
fi
port=$(origin_of "$build_dir" | sed -nE 's|^http://127\.0\.0\.1:([0-9]+)$|\1|p')

# halt_on_error stays on: the first report ends the program, and its case fails on it. The
# leak checker's report goes to standard error and its exit status is the program's.
export E2E_PROGRAM=$program
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0:malloc_context_size=30"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0:report_objects=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The program runs slower under the sanitizers; each case gets more time.
export E2E_CASE_TIMEOUT=${E2E_CASE_TIMEOUT:-300}
exec "$here/run_e2e.sh" --build-dir "$build_dir" --standin-port "${port:-0}" \
  --artefacts "${artefacts:-$build_dir/leak-check-artefacts}" "${cases[@]}"
