#!/usr/bin/env bash
# The conformance run on Linux: the real program (gtk backend, WebKitGTK) under a private X
# server, window manager and session bus, against the stand-in service in its conformance mode.
# The pages run the cases inside the engine and post their verdicts; the stand-in prints each and
# ends with "N passed, N failed" and a matching status. This script is the run's driver: it does
# what a page cannot do itself (press the reload keys, close a window as its close button does,
# look for a toast at the notification server), and is the default handler of http links, so
# that a link the program hands to the system arrives back at the stand-in. Its session is the
# end-to-end runner's (tests/lib/session.sh), and it looks at the windows and waits with the
# end-to-end cases' helpers (tests/e2e/lib.sh).
#
#   run_conformance.sh --build-dir DIR --standin-port N [--artefacts DIR] [--timeout SECONDS]
#
# The exit status is the stand-in's: 0 only when every case passed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=../lib/session.sh
source "$here/../lib/session.sh"
# shellcheck source=../lib/standin.sh
source "$here/../lib/standin.sh"
build_dir="" artefacts="" standin_port=0 timeout=150
while (($#)); do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --artefacts) artefacts=$2; shift 2 ;;
    --standin-port) standin_port=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --inner) inner=1; shift ;;
    --run-root) run_root=$2; shift 2 ;;
    *) echo "run_conformance.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$build_dir" ]]; then
  echo "usage: run_conformance.sh --build-dir DIR --standin-port N [--artefacts DIR] [--timeout S]" >&2
  exit 2
fi
build_dir=$(cd "$build_dir" && pwd)
artefacts=${artefacts:-$build_dir/conformance-artefacts}
if ((standin_port == 0)); then
  echo "conformance: the program is not built for a loopback stand-in (TARNWICK_SERVICE_ORIGIN)"
  echo "0 passed, 1 failed"
  exit 1
fi

# A network of its own where the kernel allows one, as the end-to-end stage has: the stand-in
# takes the port the program is built for, and a second checkout's run must not see it.
if [[ -z "${inner:-}" ]]; then
  enter_private_network conformance TARNWICK_CONFORMANCE_PRIVATE_NET "$0" --build-dir "$build_dir" \
    --artefacts "$artefacts" --standin-port "$standin_port" --timeout "$timeout"
fi

# ---- inside the session bus: the driver ---------------------------------------------------
if [[ -n "${inner:-}" ]]; then
  # The end-to-end helpers, with the artefacts folder as the case's: the programs they start
  # (start_program) and those added to E2E_PIDS are stopped when the driver ends.
  notifications="$artefacts/notifications.jsonl"
  E2E_SOURCE_DIR=$source_dir E2E_BUILD_DIR=$build_dir E2E_CASE_DIR=$artefacts
  E2E_STANDIN_PORT=$standin_port E2E_NOTIFICATIONS=$notifications
  # shellcheck source=../e2e/lib.sh
  source "$source_dir/tests/e2e/lib.sh"
  start_window_manager "$artefacts/openbox.log"
  E2E_PIDS+=("$window_manager_pid")

  private="$run_root/case"
  make_private_folders "$private"
  mkdir -p "$private/data/applications"
  use_private_folders "$private"

  start_tray_host "$build_dir" "$notifications" "$artefacts/tray_host.log"
  E2E_PIDS+=("$tray_host_pid")

  # The system's handler of http links: it fetches the link, as a browser would.
  recorder="$private/link-recorder"
  cat >"$recorder" <<RECORDER
#!/bin/sh
printf '%s\n' "\$1" >>"$artefacts/launched-links.txt"
exec curl -s -o /dev/null --max-time 10 "\$1"
RECORDER
  chmod +x "$recorder"
  cat >"$XDG_DATA_HOME/applications/tarnwick-conformance-recorder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Link recorder
Exec="$recorder" %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
DESKTOP
  cat >"$XDG_CONFIG_HOME/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/http=tarnwick-conformance-recorder.desktop
x-scheme-handler/https=tarnwick-conformance-recorder.desktop
MIME

  url="http://127.0.0.1:$standin_port"
  # Its verdicts and closing line are the run's output; a stand-in that does not come up ends
  # the run below with its own status.
  launch_standin --echo "$artefacts/standin.out" "$artefacts/standin.err" \
    "$build_dir/examples/service/tarnwick_standin" --port "$standin_port" --conformance \
    --conformance-timeout "$timeout"
  start_program tarnwick "$build_dir/src/tarnwick"
  tarnwick_pid=$PROGRAM_PID

  # post KIND DATA: one report, tried again while the service is away (an outage).
  post() {
    local body
    body=$(jq -cn --arg kind "$1" --argjson data "$2" '{kind: $kind, data: $data}')
    for _ in $(seq 100); do
      curl -sf -o /dev/null --max-time 5 -H 'Content-Type: application/json' --data "$body" \
        "$url/__report" && return
      sleep 0.2
    done
  }
  # verdict NAME OK DETAIL: a verdict of this driver, posted as the pages post theirs.
  verdict() {
    post conformance-case "$(jq -cn --arg name "$1" --argjson ok "$2" --arg detail "$3" \
      '{name: $name, ok: $ok, detail: $detail}')"
  }
  # What only the program's log shows on Linux: its own offline page during the outage.
  post conformance-plan '{"cases": ["offline-page-shown"]}'
  # window_of NAME: the id of the visible window of this name ("main" or "mini"), empty when
  # there is none.
  window_of() {
    local title=$MAIN_TITLE
    [[ $1 == mini ]] && title=$MINI_TITLE
    find_window "$title" 1
  }
  # has_toast TITLE: the notification server was shown a notification of this title.
  has_toast() {
    jq -e --arg title "$1" 'select(.summary == $title)' "$notifications" >/dev/null 2>&1
  }
  perform() {
    local action=$1 kind wid
    kind=$(jq -r .action <<<"$action")
    case "$kind" in
      press)
        wid=$(window_of "$(jq -r .window <<<"$action")")
        [[ -n "$wid" ]] || { echo "driver: no window for $action"; return; }
        press_keys "$wid" "$(jq -r .keys <<<"$action")"
        ;;
      close)
        wid=$(window_of "$(jq -r .window <<<"$action")")
        [[ -n "$wid" ]] || { echo "driver: no window for $action"; return; }
        close_window "$wid"
        ;;
      check-toast)
        local title expect
        title=$(jq -r .title <<<"$action")
        expect=$(jq -r .expect <<<"$action")
        if wait_until 15 has_toast "$title"; then
          local app
          app=$(jq -r --arg title "$title" 'select(.summary == $title) | .app_name' "$notifications" | head -n 1)
          verdict "$expect" true "the notification server got \"$title\" from $app"
          return
        fi
        verdict "$expect" false "no notification \"$title\" reached the notification server in 15 s"
        ;;
      outage)
        # The stand-in goes away by itself; the program says when it shows its offline page.
        if wait_for_line "$artefacts/tarnwick.err" "offline page shown" 15; then
          verdict offline-page-shown true "$(grep -m 1 'offline page shown' "$artefacts/tarnwick.err")"
          return
        fi
        verdict offline-page-shown false "the program did not say it showed its offline page within 15 s"
        ;;
      *) echo "driver: unknown request $action" ;;
    esac
  }
  done_actions=0
  program_ended=""
  while kill -0 "$standin_pid" 2>/dev/null; do
    # A program that ends before the run is over ends the run: the cases still without a
    # verdict fail at once instead of at the run's time limit.
    if [[ -z $program_ended ]] && ! kill -0 "$tarnwick_pid" 2>/dev/null; then
      program_ended=1
      wait "$tarnwick_pid"
      verdict program-ran false "the program ended with status $? before the run was over (see $artefacts/tarnwick.err)"
      kill -TERM "$standin_pid" 2>/dev/null
    fi
    state=$(curl -s --max-time 2 "$url/__conformance/state" 2>/dev/null) || state=""
    count=$(jq -r '.actions | length' <<<"$state" 2>/dev/null) || count=""
    if [[ $count =~ ^[0-9]+$ ]]; then
      while ((done_actions < count)); do
        perform "$(jq -c ".actions[$done_actions]" <<<"$state")" >>"$artefacts/driver.log" 2>&1
        ((done_actions++))
      done
    fi
    sleep 0.2
  done
  wait "$standin_pid"
  status=$?
  exit "$status"
fi

# ---- outside: X server and session bus ----------------------------------------------------
missing=()
for tool in Xvfb openbox dbus-run-session xdotool xprop curl jq timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
for built in src/tarnwick examples/service/tarnwick_standin tests/e2e/tarnwick_tray_host \
             tests/e2e/tarnwick_close_window; do
  [[ -x "$build_dir/$built" ]] || missing+=("$build_dir/$built")
done
if ((${#missing[@]})); then
  echo "conformance: missing: ${missing[*]} (scripts/install-deps, and a gtk build with tests)"
  echo "0 passed, 1 failed"
  exit 1
fi
rm -rf "$artefacts"
mkdir -p "$artefacts"
open_session conformance "0 passed, 1 failed" tw-conf 141 190 "$artefacts" || exit 1
dbus-run-session -- "$0" --inner --build-dir "$build_dir" --artefacts "$artefacts" \
  --standin-port "$standin_port" --timeout "$timeout" --run-root "$run_root" \
  2>"$artefacts/session.log"
