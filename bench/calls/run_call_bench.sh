#!/usr/bin/env bash
# Runs the call benchmark: the real program and the bare WebKitGTK program, one after the other,
# `--pairs` times, each showing the stand-in's call-bench page under a private X server. The
# program's page times its calls, the bare program's page the bare script message with reply;
# the program reports, from its own timestamps, the time its own code took per call. Prints the
# figures, where one small call's time goes, and the ratios against the baselines of the same
# run with their targets. The program and the bare program run one after the other, so each
# pair meets the machine's load of its moment: the verdict is on the median ratio of the pairs.
#
#   run_call_bench.sh --program FILE --bare FILE --standin FILE --port N [--pairs N]
#                     [--rounds N] [--batch N] [--images N]
#
# --port is the port of the loopback origin the program was built to show. The exit status is 0
# when the figures arrived, whatever they are.
set -uo pipefail
# shellcheck source=../../tests/lib/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/xvfb.sh"
# shellcheck source=../../tests/lib/work_area.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/work_area.sh"
# shellcheck source=../../tests/lib/bench_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/bench_session.sh"
# shellcheck source=../../tests/lib/standin.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/standin.sh"

kReplyTarget=1.3     # small call against the bare message with reply
kEndpointTarget=0.9  # small call against the same call on the program's own endpoint route
kImageTarget=2       # image|new (raw pixels) against image|rgba of the same image
program="" bare="" standin="" port="" pairs=5 query=""
while (($#)); do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    --standin) standin=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;
    --rounds | --batch | --images) query+="&${1#--}=$2"; shift 2 ;;
    *) echo "run_call_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$program" || -z "$bare" || -z "$standin" || -z "$port" ]]; then
  echo "usage: run_call_bench.sh --program FILE --bare FILE --standin FILE --port N [--pairs N]" \
    "[--rounds N] [--batch N] [--images N]" >&2
  exit 2
fi
for tool in Xvfb jq; do
  command -v "$tool" >/dev/null || { echo "bench_calls: $tool is missing (scripts/install-deps)"; exit 1; }
done

open_work_area

open_bench_screen bench_calls
use_bench_folders
mkdir -p "$work/bare-data"

page="/test/run.html?script=call-bench$query"
launch_standin "$work/standin.out" "$work/standin.err" "$standin" --port "$port" --override "/=$page"
status=$?
pids+=("$standin_pid")
((status == 0)) || { echo "bench_calls: the stand-in did not start: $(cat "$work/standin.err")"; exit 1; }

# Runs one program until its page has reported `kind` for the `count`-th time; prints that line.
run_until_reported() {
  local kind=$1 count=$2 log=$3
  shift 3
  "$@" >"$log.out" 2>"$log.err" &
  local pid=$!
  local line=""
  for _ in $(seq 3000); do
    line=$(grep -F "\"kind\":\"$kind\"" "$work/standin.out" | sed -n "${count}p")
    [[ -n "$line" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [[ -n "$line" ]] || { echo "bench_calls: no $kind figures within 300 s:" >&2; tail -n 20 "$log.err" >&2; return 1; }
  jq -c '.data' <<<"$line"
}

results="[]"
for pair in $(seq "$pairs"); do
  run_bare() {
    bare_data=$(run_until_reported call-bench-bare "$pair" "$work/bare$pair" \
      "$bare" "http://127.0.0.1:$port/" "$work/bare-data" --echo)
  }
  run_program() {
    program_data=$(TARNWICK_CALL_TIMING=1 run_until_reported call-bench "$pair" \
      "$work/program$pair" "$program")
  }
  # The order turns from pair to pair, so a load that rises or falls through the run weighs on
  # both sides alike.
  if ((pair % 2)); then
    run_bare && run_program || exit 1
  else
    run_program && run_bare || exit 1
  fi
  for data in "$bare_data" "$program_data"; do
    if [[ "$(jq -r '.error // empty' <<<"$data")" != "" ]]; then
      echo "bench_calls: the page failed: $(jq -c '.error' <<<"$data")"
      exit 1
    fi
  done
  # The program's own share: the median of its per-100-call medians, in ms.
  program_ms=$(grep -o 'program median [0-9]* us' "$work/program$pair.err" |
    awk '{print $3}' | sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)] / 1000; else print "null"}')
  results=$(jq -c --argjson bare "$bare_data" --argjson program "$program_data" \
    --argjson own "$program_ms" '. + [$program + {bareMs: $bare.replyMs, programMs: $own}]' \
    <<<"$results")
done

jq -r --arg reply "$kReplyTarget" --arg endpoint "$kEndpointTarget" --arg image "$kImageTarget" '
  def f(x): (x * 1000 | round) / 1000;
  def verdict(value; target): if value <= (target | tonumber) then "met" else "NOT met" end;
  def median(xs): (xs | sort) as $s | $s[($s | length) / 2 | floor];
  def mean(xs): (xs | add) / (xs | length);
  (map(.smallMs / .bareMs)) as $replyRatios |
  (map(.smallMs / .endpointMs)) as $endpointRatios |
  (map(.imageMs.newRaw / .imageMs.rgba)) as $imageRatios |
  (map(.imageMs.newJson / .imageMs.rgba)) as $jsonRatios |
  "call bench: real program and bare WebKitGTK program, \(length) interleaved pairs, " +
    "\(.[0].rounds) samples of \(.[0].batch) calls each",
  (to_entries[] | .key as $i | .value |
    "  pair \($i + 1): small call \(f(.smallMs)) ms, endpoint route \(f(.endpointMs)) ms, " +
    "bare message with reply \(f(.bareMs)) ms; image|new raw \(f(.imageMs.newRaw)) ms, " +
    "JSON \(f(.imageMs.newJson)) ms, image|rgba \(f(.imageMs.rgba)) ms"),
  "where one small call goes (means): engine (the bare round trip) \(f(mean(map(.bareMs)))) ms, " +
    "the program'"'"'s own code \(if any(.[]; .programMs == null) then "unknown" else "\(f(mean(map(.programMs)))) ms" end), " +
    "the page'"'"'s scripts (the rest) \(if any(.[]; .programMs == null) then "unknown" else "\(f(mean(map(.smallMs - .bareMs - .programMs)))) ms" end)",
  "ratio small call / bare message with reply: \($replyRatios | map(f(.)) | join(" ")) " +
    "(target <= \($reply): \("median \(f(median($replyRatios)))" + ", " + verdict(median($replyRatios); $reply)))",
  "ratio small call / endpoint route:          \($endpointRatios | map(f(.)) | join(" ")) " +
    "(target <= \($endpoint): \("median \(f(median($endpointRatios)))" + ", " + verdict(median($endpointRatios); $endpoint)))",
  "ratio image|new raw / image|rgba:           \($imageRatios | map(f(.)) | join(" ")) " +
    "(target <= \($image): \("median \(f(median($imageRatios)))" + ", " + verdict(median($imageRatios); $image)))",
  "ratio image|new JSON / image|rgba:          \($jsonRatios | map(f(.)) | join(" "))"
' <<<"$results"
exit 0
