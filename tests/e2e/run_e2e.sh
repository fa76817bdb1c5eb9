#!/usr/bin/env bash
# Runs the end-to-end cases under a private X server (Xvfb), a real window manager (openbox) and
# a private session bus, with tarnwick_tray_host standing in for the desktop's tray host and
# notification server.
#
#   run_e2e.sh --build-dir DIR [--artefacts DIR] [--standin-port N] [CASE ...]
#
# CASE is a file name under cases/ without ".sh" (default: every case), or the path of a case
# file elsewhere (the soak cases under soak/, too slow for the test command). Each case is a bash
# script run with lib.sh loaded, in a folder of its own under the artefacts folder
# (default DIR/e2e-artefacts), where it leaves its logs and screenshots. A case passes by
# exiting 0, is skipped by exiting 77, and fails otherwise. The last line is
# "e2e: N passed, N failed, N skipped"; the exit status is 0 only when nothing failed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../lib/session.sh
source "$here/../lib/session.sh"
# shellcheck source=../lib/processes.sh
source "$here/../lib/processes.sh"
build_dir=""
artefacts=""
standin_port=0
cases=()
while (($#)); do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --artefacts) artefacts=$2; shift 2 ;;
    --standin-port) standin_port=$2; shift 2 ;;
    --inner) inner=1; shift ;;
    --run-root) run_root=$2; shift 2 ;;
    -*) echo "run_e2e.sh: unknown option $1" >&2; exit 2 ;;
    *) cases+=("$1"); shift ;;
  esac
done
if [[ -z "$build_dir" ]]; then
  echo "usage: run_e2e.sh --build-dir DIR [--artefacts DIR] [--standin-port N] [CASE ...]" >&2
  exit 2
fi
build_dir=$(cd "$build_dir" && pwd)
artefacts=${artefacts:-$build_dir/e2e-artefacts}

# ---- a network of its own ---------------------------------------------------------------------
# So that two runs on one machine do not take each other's stand-in port (tests/lib/session.sh).
if [[ -z "${inner:-}" ]]; then
  enter_private_network e2e TARNWICK_E2E_PRIVATE_NET "$0" --build-dir "$build_dir" \
    --artefacts "$artefacts" --standin-port "$standin_port" "${cases[@]}"
fi

# ---- inside the session bus: window manager, cases --------------------------------------------
if [[ -n "${inner:-}" ]]; then
  trap 'stop_processes "${window_manager_pid:-}"' EXIT
  start_window_manager "$artefacts/openbox.log"

  if ((${#cases[@]} == 0)); then
    for file in "$here"/cases/*.sh; do cases+=("$(basename "$file" .sh)"); done
  fi
  # run_case NAME FILE CASE_DIR HOME_DIR: runs one case in its own session: its own home,
  # data, cache, config and runtime folders (short ones, under the run's private folder: the
  # web engine makes Unix sockets in the runtime folder, whose paths may not exceed 107 bytes)
  # and a fresh tray host. Its output goes to CASE_DIR/case.log; returns its status.
  run_case() {
    local name=$1 file=$2 case_dir=$3 private=$4
    (
      use_private_folders "$private"
      export E2E_CASE="$name" E2E_CASE_DIR="$case_dir" E2E_BUILD_DIR="$build_dir"
      export E2E_SOURCE_DIR="$(cd "$here/../.." && pwd)" E2E_STANDIN_PORT="$standin_port"
      export E2E_NOTIFICATIONS="$case_dir/notifications.jsonl"
      start_tray_host "$build_dir" "$E2E_NOTIFICATIONS" "$case_dir/tray_host.log"
      export E2E_TRAY_HOST_PID=$tray_host_pid
      timeout --kill-after=5 "${E2E_CASE_TIMEOUT:-120}" bash -c 'source "$1"; source "$2"' _ "$here/lib.sh" "$file"
      status=$?
      stop_processes "$tray_host_pid"
      exit "$status"
    ) >"$case_dir/case.log" 2>&1
  }

  # Lines of the web engine's own processes that are known and harmless here; each pattern
  # (grep -E) with why it is allowed. Anything else marked CRITICAL or WARNING by GLib fails
  # the case. Add a line here only with its reason.
  allowed_warnings=(
    # The engine's web process, now and then, while the program ends and takes its web views
    # down (seen after 結束 and after a stop signal, never while a page runs): the web process
    # refers to an object its own teardown already released. Nothing of ours runs there.
    "^\(WebKitWebProcess:[0-9]+\): GLib-GObject-CRITICAL \*\*: [0-9:.]+: g_object_ref: assertion 'G_IS_OBJECT \(object\)' failed$"
    # The engine's web process when the program ends while that process is still starting its
    # accessibility connection (a stop signal right after start-up, with the accessibility bus
    # on): the bus connection it was handed went away with the program, and it says so.
    "^\(WebKitWebProcess:[0-9]+\): GLib-GIO-CRITICAL \*\*: [0-9:.]+: Error while sending [A-Za-z]+\(\) message: The connection is closed$"
  )

  # output_is_clean CASE_DIR: no program of the case (its *.err files, those a failed first try
  # left behind aside) printed a GLib or GTK CRITICAL or WARNING line other than the allowed
  # ones, or a sanitizer's report; prints the offending lines.
  output_is_clean() {
    local found file
    found=$(for file in "$1"/*.err; do
              [[ $file == *.first-try.err ]] || cat "$file" 2>/dev/null
            done | grep -E -- '-(CRITICAL|WARNING) \*\*' || true)
    local pattern
    for pattern in "${allowed_warnings[@]}"; do
      [[ -n "$found" ]] || break
      found=$(grep -vE -- "$pattern" <<<"$found" || true)
    done
    # A sanitizer's report (the leak run's build of the program) is a failure too.
    local reports
    reports=$(for file in "$1"/*.err; do
                [[ $file == *.first-try.err ]] || grep -hE -A 12 -- \
                  '^==[0-9]+==ERROR: (Address|Leak)Sanitizer|: runtime error: ' "$file" 2>/dev/null
              done)
    [[ -z "$found" && -z "$reports" ]] && return 0
    {
      [[ -n "$found" ]] && echo "GLib/GTK warnings in the program's output:"
      [[ -n "$found" ]] && sed 's/^/    /' <<<"$found"
      [[ -n "$reports" ]] && echo "sanitizer reports in the program's output (the *.err files):"
      [[ -n "$reports" ]] && sed 's/^/    /' <<<"$reports"
    } >>"$1/case.log"
    return 1
  }

  passed=0 failed=0 skipped=0 index=0
  for name in "${cases[@]}"; do
    file="$here/cases/$name.sh"
    if [[ $name == */* ]]; then
      file=$name
      name=$(basename "$name" .sh)
    fi
    case_dir="$artefacts/$name"
    private="$run_root/$((++index))"
    mkdir -p "$case_dir"
    make_private_folders "$private"
    if [[ ! -f "$file" ]]; then
      echo "e2e: $name FAILED (no such case)"
      ((failed++))
      continue
    fi
    started_at=$(date +%s%N)
    run_case "$name" "$file" "$case_dir" "$private"
    status=$?
    warned=""
    if ! output_is_clean "$case_dir"; then
      echo "FAIL the program printed GLib/GTK warnings or sanitizer reports (see above)" >>"$case_dir/case.log"
      status=1
      warned=1
    fi
    if ((status != 0 && status != 77)) && [[ -z "$warned" ]]; then
      # A case that depends on the timing of a loaded machine may fail now and then; one more
      # try, in fresh folders; the first log is kept and the retry is said in the summary line.
      # A GLib or GTK CRITICAL or WARNING of the program is never retried: it is the program's
      # fault (such as the tray library once handed no bus connection at start-up).
      mv "$case_dir/case.log" "$case_dir/case.first-try.log"
      for output in "$case_dir"/*.err "$case_dir"/*.out "$case_dir/tray_host.log"; do
        [[ -e $output ]] && mv "$output" "${output%.*}.first-try.${output##*.}"
      done
      make_private_folders "$private"
      run_case "$name" "$file" "$case_dir" "$private"
      status=$?
      if ((status == 0)) && ! output_is_clean "$case_dir"; then
        echo "FAIL the program printed GLib/GTK warnings or sanitizer reports (see above)" >>"$case_dir/case.log"
        status=1
      fi
      ((status == 0)) && retried=" on the second try; see case.first-try.log" || retried=""
    else
      retried=""
    fi
    elapsed_ms=$((($(date +%s%N) - started_at) / 1000000))
    seconds="$((elapsed_ms / 1000)).$((elapsed_ms % 1000 / 100))"
    if ((status == 0)); then
      echo "e2e: $name passed$retried (${seconds} s)"
      ((passed++))
    elif ((status == 77)); then
      echo "e2e: $name skipped: $(tail -n 1 "$case_dir/case.log")"
      ((skipped++))
    else
      echo "e2e: $name FAILED with status $status (${seconds} s); the end of $case_dir/case.log:"
      tail -n 25 "$case_dir/case.log" | sed 's/^/    /'
      ((failed++))
    fi
  done
  echo "e2e: $passed passed, $failed failed, $skipped skipped"
  ((failed == 0))

  exit
fi

# ---- outside: tools, X server, session bus ----------------------------------------------------
missing=()
for tool in Xvfb openbox dbus-run-session xdotool xwininfo xprop import timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "e2e: missing tools: ${missing[*]} (scripts/install-deps installs them)"
  echo "e2e: 0 passed, 1 failed"
  exit 1
fi
rm -rf "$artefacts"
mkdir -p "$artefacts"

# The run's own private folders and X server (tests/lib/session.sh); one set of folders per case
# goes beneath run_root.
open_session e2e "e2e: 0 passed, 1 failed" tw-e2e 90 140 "$artefacts" || exit 1
dbus-run-session -- "$0" --inner --build-dir "$build_dir" --artefacts "$artefacts" \
  --standin-port "$standin_port" --run-root "$run_root" "${cases[@]}" 2>"$artefacts/session.log"
