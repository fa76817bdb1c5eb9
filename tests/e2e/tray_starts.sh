#!/usr/bin/env bash
# Starts the program many times in a row while the processors are kept busy, and says on how
# many starts its tray icon registered (each must). Too slow for the test command; run by hand:
#
#   tests/e2e/tray_starts.sh --build-dir build/dev [--starts N]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=""
starts=50
while (($#)); do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    *) echo "usage: tray_starts.sh --build-dir DIR [--starts N]" >&2; exit 2 ;;
  esac
done
[[ -n "$build_dir" ]] || { echo "usage: tray_starts.sh --build-dir DIR [--starts N]" >&2; exit 2; }
port=$(sed -nE 's|^TARNWICK_SERVICE_ORIGIN:STRING=http://127\.0\.0\.1:([0-9]+)$|\1|p' \
  "$build_dir/CMakeCache.txt")

# One busy loop per processor, for as long as the starts run.
burners=()
for ((cpu = 0; cpu < $(nproc); cpu++)); do
  (while :; do :; done) &
  burners+=($!)
done
stop_burners() { kill "${burners[@]}" 2>/dev/null; }
trap stop_burners EXIT

TRAY_STARTS=$starts E2E_CASE_TIMEOUT=$((starts * 40)) \
  "$here/run_e2e.sh" --build-dir "$build_dir" --artefacts "$build_dir/tray-starts" \
  --standin-port "${port:-0}" "$here/soak/tray_starts.sh"
status=$?
grep -E '^(start [0-9]+:|tray registered)' "$build_dir/tray-starts/tray_starts/case.log"
exit "$status"
