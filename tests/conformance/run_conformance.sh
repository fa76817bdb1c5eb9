#!/usr/bin/env bash
# The conformance run on Linux: the real program (gtk backend, WebKitGTK) under a private X
# server, window manager and session bus, against the stand-in service in its conformance mode.
# The pages run the cases inside the engine and post their verdicts; the stand-in prints each and
# ends with "N passed, N failed" and a matching status. This script is the run's driver: it does
# what a page cannot do itself (press the reload keys, close a window as its close button does,
# look for a toast at the notification server), and is the default handler of http links, so
# that a link the program hands to the system arrives back at the stand-in.
#
#   run_conformance.sh --build-dir DIR --standin-port N [--artefacts DIR] [--timeout SECONDS]
#
# The exit status is the stand-in's: 0 only when every case passed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=../lib/xvfb.sh
source "$here/../lib/xvfb.sh"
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
if [[ -z "${inner:-}" && -z "${TARNWICK_CONFORMANCE_PRIVATE_NET:-}" ]]; then
  for unshare_flags in "--net" "--map-root-user --net"; do
    # shellcheck disable=SC2086
    if unshare $unshare_flags -- sh -c 'ip link set lo up' 2>/dev/null; then
      export TARNWICK_CONFORMANCE_PRIVATE_NET=1
      # shellcheck disable=SC2086
      exec unshare $unshare_flags -- bash -c 'ip link set lo up && exec "$0" "$@"' "$0" \
        --build-dir "$build_dir" --artefacts "$artefacts" --standin-port "$standin_port" \
        --timeout "$timeout"
    fi
  done
  echo "conformance: no private network here; the run shares the machine's loopback ports"
fi

# ---- inside the session bus: the driver ---------------------------------------------------
if [[ -n "${inner:-}" ]]; then
  pids=()
  stop_all() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  }
  trap stop_all EXIT
  openbox --sm-disable >"$artefacts/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done

  private="$run_root/case"
  mkdir -p "$private/home" "$private/data/applications" "$private/run" "$private/cache" \
    "$private/config"
  chmod 700 "$private/run"
  export HOME="$private/home" XDG_DATA_HOME="$private/data" XDG_RUNTIME_DIR="$private/run"
  export XDG_CACHE_HOME="$private/cache" XDG_CONFIG_HOME="$private/config"

  notifications="$artefacts/notifications.jsonl"
  : >"$notifications"
  "$build_dir/tests/e2e/tarnwick_tray_host" serve --notifications "$notifications" \
    >"$artefacts/tray_host.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    grep -q '^ready' "$artefacts/tray_host.log" && break
    sleep 0.1
  done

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
  "$build_dir/examples/service/tarnwick_standin" --port "$standin_port" --conformance \
    --conformance-timeout "$timeout" > >(tee "$artefacts/standin.out") 2>"$artefacts/standin.err" &
  standin_pid=$!
  for _ in $(seq 100); do
    grep -q 'serving .* on http://' "$artefacts/standin.out" 2>/dev/null && break
    sleep 0.1
  done
  "$build_dir/src/tarnwick" >"$artefacts/tarnwick.out" 2>"$artefacts/tarnwick.err" &
  tarnwick_pid=$!
  pids+=("$tarnwick_pid")

  # verdict NAME OK DETAIL: a verdict of this driver, posted as the pages post theirs.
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
  window_of() {
    local title='^Tarnwick$'
    [[ $1 == mini ]] && title='^鷺影 迷你看盤$'
    xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1
  }
  perform() {
    local action=$1 kind wid
    kind=$(jq -r .action <<<"$action")
    case "$kind" in
      press)
        wid=$(window_of "$(jq -r .window <<<"$action")")
        [[ -n "$wid" ]] || { echo "driver: no window for $action"; return; }
        xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
        xdotool key --clearmodifiers "$(jq -r .keys <<<"$action")"
        ;;
      close)
        wid=$(window_of "$(jq -r .window <<<"$action")")
        [[ -n "$wid" ]] || { echo "driver: no window for $action"; return; }
        "$build_dir/tests/e2e/tarnwick_close_window" "$wid"
        ;;
      check-toast)
        local title expect
        title=$(jq -r .title <<<"$action")
        expect=$(jq -r .expect <<<"$action")
        for _ in $(seq 150); do
          if jq -e --arg title "$title" 'select(.summary == $title)' "$notifications" >/dev/null 2>&1; then
            local app
            app=$(jq -r --arg title "$title" 'select(.summary == $title) | .app_name' "$notifications" | head -n 1)
            verdict "$expect" true "the notification server got \"$title\" from $app"
            return
          fi
          sleep 0.1
        done
        verdict "$expect" false "no notification \"$title\" reached the notification server in 15 s"
        ;;
      outage)
        # The stand-in goes away by itself; the program says when it shows its offline page.
        for _ in $(seq 150); do
          if grep -q "offline page shown" "$artefacts/tarnwick.err"; then
            verdict offline-page-shown true "$(grep -m 1 'offline page shown' "$artefacts/tarnwick.err")"
            return
          fi
          sleep 0.1
        done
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
run_root=$(mktemp -d /tmp/tw-conf.XXXXXX) || { echo "0 passed, 1 failed"; exit 1; }
chmod 700 "$run_root"
mkdir -p "$run_root/session/home" "$run_root/session/run"
chmod 700 "$run_root/session/run"
export HOME="$run_root/session/home" XDG_RUNTIME_DIR="$run_root/session/run"
cleanup() {
  [[ -n "${xvfb_pid:-}" ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$run_root"
}
trap cleanup EXIT
start_xvfb 141 190 "$artefacts/xvfb.log"
if [[ -z "$xvfb_pid" ]]; then
  echo "conformance: cannot start Xvfb; see $artefacts/xvfb.log"
  echo "0 passed, 1 failed"
  exit 1
fi
export DISPLAY=":$display_number" NO_AT_BRIDGE=1 GTK_A11Y=none WEBKIT_DISABLE_DMABUF_RENDERER=1
echo "conformance: display $DISPLAY, artefacts in $artefacts"
dbus-run-session -- "$0" --inner --build-dir "$build_dir" --artefacts "$artefacts" \
  --standin-port "$standin_port" --timeout "$timeout" --run-root "$run_root" \
  2>"$artefacts/session.log"
