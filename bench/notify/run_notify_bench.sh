#!/usr/bin/env bash
# Runs the notify benchmark: the real program under a private X server and session bus, its main
# window showing the stand-in's notify-bench page, with the e2e tray host as the notification
# server. The page times notify calls against event emits and against the permission probe, an
# asynchronous command that does nothing, in the same run; this prints its figures and the
# ratios. Notify beside emit is held to the target; notify beside the probe says how much of
# that is notify's own work, the rest being the hop to the workers and back that every
# asynchronous command takes.
#
#   run_notify_bench.sh --program FILE --standin FILE --notification-server FILE --port N
#                       [--rounds N] [--batch N] [--burst N] [--lanes N]
#
# --port is the port of the loopback origin the program was built to show. The exit status is 0
# when the figures arrived, whatever they are; the latency target is printed with them.
set -uo pipefail
# shellcheck source=../../tests/lib/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/xvfb.sh"
# shellcheck source=../../tests/lib/work_area.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/work_area.sh"
# shellcheck source=../../tests/lib/bench_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/bench_session.sh"
# shellcheck source=../../tests/lib/standin.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/standin.sh"

kLatencyTarget=1.3
program="" standin="" server="" port="" inner="" query=""
passthrough=()
while (($#)); do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --standin) standin=$2; shift 2 ;;
    --notification-server) server=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --rounds | --batch | --burst | --lanes)
      query+="&${1#--}=$2"
      passthrough+=("$1" "$2")
      shift 2
      ;;
    --inner) inner=1; shift ;;
    *) echo "run_notify_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$program" || -z "$standin" || -z "$server" || -z "$port" ]]; then
  echo "usage: run_notify_bench.sh --program FILE --standin FILE --notification-server FILE" \
    "--port N [--rounds N] [--batch N] [--burst N] [--lanes N]" >&2
  exit 2
fi

# ---- inside the session bus -------------------------------------------------------------------
if [[ -n "$inner" ]]; then
  open_work_area
  use_bench_folders

  "$server" serve --notifications "$work/notifications.jsonl" >"$work/server.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do grep -q '^ready' "$work/server.log" && break; sleep 0.1; done

  launch_standin "$work/standin.out" "$work/standin.err" \
    "$standin" --port "$port" --override "/=/test/run.html?script=notify-bench$query"
  status=$?
  pids+=("$standin_pid")
  ((status == 0)) || {
    echo "bench_notify: the stand-in did not start: $(cat "$work/standin.err")"
    exit 1
  }

  "$program" >"$work/program.out" 2>"$work/program.err" &
  pids+=($!)
  figures=""
  for _ in $(seq 1800); do
    figures=$(grep -F '"kind":"notify-bench"' "$work/standin.out" | head -n 1)
    [[ -n "$figures" ]] && break
    sleep 0.1
  done
  if [[ -z "$figures" ]]; then
    echo "bench_notify: no figures from the page within 180 s; the program said:"
    tail -n 20 "$work/program.err"
    exit 1
  fi
  data=$(jq -c '.data' <<<"$figures")
  if [[ "$(jq -r '.error // empty' <<<"$data")" != "" ]]; then
    echo "bench_notify: the page failed: $(jq -c '.error' <<<"$data")"
    exit 1
  fi
  shown=$(wc -l <"$work/notifications.jsonl")
  jq -r --arg target "$kLatencyTarget" --arg shown "$shown" '
    def f(x): (x * 1000 | round) / 1000;
    "notify bench: real program, WebKitGTK page, \(.rounds) samples of \(.batch) calls each, " +
      "throughput \(.burst) calls with \(.lanes) outstanding",
    "  latency per call, median  notify \(f(.latencyMs.notify.median)) ms   emit \(f(.latencyMs.emit.median)) ms" +
      "   probe \(f(.latencyMs.probe.median)) ms",
    "  latency per call, p90     notify \(f(.latencyMs.notify.p90)) ms   emit \(f(.latencyMs.emit.p90)) ms" +
      "   probe \(f(.latencyMs.probe.p90)) ms",
    "  calls per second          notify \(.callsPerSecond.notify | round)   emit \(.callsPerSecond.emit | round)",
    "  notifications the server was shown: \($shown)",
    "ratio notify/emit latency (median): \(f(.latencyMs.notify.median / .latencyMs.emit.median))" +
      " (target <= \($target): " +
      (if .latencyMs.notify.median / .latencyMs.emit.median <= ($target | tonumber)
       then "met" else "NOT met" end) + ")",
    "ratio notify/emit latency (p90):    \(f(.latencyMs.notify.p90 / .latencyMs.emit.p90))",
    "ratio notify/probe latency (median): \(f(.latencyMs.notify.median / .latencyMs.probe.median))" +
      " (the work of notify itself; the rest of notify/emit is the hop to the workers and back)",
    "ratio notify/emit calls per second: \(f(.callsPerSecond.notify / .callsPerSecond.emit))"
  ' <<<"$data"
  exit 0
fi

# ---- outside: X server and session bus --------------------------------------------------------
for tool in Xvfb dbus-run-session jq; do
  command -v "$tool" >/dev/null || { echo "bench_notify: $tool is missing (scripts/install-deps)"; exit 1; }
done
open_work_area
open_bench_screen bench_notify
# The session's own chatter (bus activation, WebKit's helpers) goes to a log, shown on failure.
dbus-run-session -- "$0" --inner --program "$program" --standin "$standin" \
  --notification-server "$server" --port "$port" "${passthrough[@]}" 2>"$work/session.log"
status=$?
((status == 0)) || tail -n 20 "$work/session.log"
exit "$status"
