#!/usr/bin/env bash
# The soak: the real program, days of use in a few minutes. Its page (the stand-in's
# /test/run.html?script=soak) makes 100 000 small calls, asks for 500 results of 1 MiB and
# reloads itself 600 times; at each step (every 10 000 calls, every 50 results, every 20
# reloads) it waits while this script samples the memory of the program (the host) and of its
# web processes from /proc (resident and proportional set sizes, RSS and PSS, and the private
# pages). Prints the samples, the growth per step after the first step (the warm-up), and per
# phase and process, for RSS and the private pages, the ratio of the last half's growth per step
# to the first half's, with the target: at most a tenth. What is judged is the floor of the
# memory, not the samples themselves: the web process's memory over reloads is a saw, rising by
# 8 to 10 MiB a sample and dropping by 20 to 27 MiB every 4 or 5 samples when its garbage
# collector runs, and any figure taken from single samples (or medians of a few) lands on a
# tooth or in a trough by chance, so that the same program passes one run and fails the next.
# What stays after each collection is the low point the saw returns to. So the samples after
# the warm-up are cut into four quarters (7 or 8 samples each over the reloads, more than one
# period of the saw), each quarter's floor is its lowest sample, and the growth per step of the
# first half is that of the floor from the first quarter to the second, of the last half from
# the third to the fourth. The floors are printed. Where the first half did not grow, no ratio
# can be formed, and the target is that the last half grew by at most 1% of the process's
# size, or that the last floor is no more than that above the first (a dip in the first half
# that the memory climbs back from is not growth); growth of at most 1% in the last half also
# counts as met where the ratio is missed (growth within the noise), and the verdict says
# which.
#
# The engine itself does not always meet that target over many reloads: the bare WebKitGTK
# program's web process, showing the same page, may gain nothing for hundreds of reloads and
# then a few tens of KiB per reload, as its collector happens to run. So the web process's
# growth per reload is also put beside the bare program's over the same reloads, and each
# document holds a ballast (4 MiB unless --ballast says otherwise) until it is replaced: a
# document kept after its reload, by the bridge or anything else, would keep its ballast, and
# the floor would grow by about that much per reload; the verdict is that it grew by less than
# a quarter of it. The ballast's garbage also makes the collector run every few reloads, so
# that the floors are what stays, not where a slow collector happened to be.
#
# PSS is printed but not judged: it moves whenever another process on the machine maps or lets
# go of the same libraries (another WebKit program starting or ending), which says nothing of
# this one.
#
#   run_soak.sh --program FILE --bare FILE --standin FILE --port N [--calls N] [--every N]
#               [--results N] [--reloads N] [--settle MS] [--ballast MIB] [--samples FILE]
#   run_soak.sh --judge FILE
#
# --samples keeps the samples (JSON lines) in FILE; --judge prints the figures and verdicts of
# samples kept so, without running anything (status 1 when FILE holds none).
#
# --bare is the bare WebKitGTK program of bench/startup, the baseline: it reloads the same page
# as often, sampled the same way, so that what the engine itself gains over the reloads is seen
# beside the program's figures.
#
# --port is the port of the loopback origin the program was built to show. The exit status is 0
# when every step was sampled, whatever the figures are.
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../../tests/lib/xvfb.sh
source "$here/../../tests/lib/xvfb.sh"
# shellcheck source=../../tests/lib/work_area.sh
source "$here/../../tests/lib/work_area.sh"
# shellcheck source=../../tests/lib/bench_session.sh
source "$here/../../tests/lib/bench_session.sh"
# shellcheck source=../../tests/lib/standin.sh
source "$here/../../tests/lib/standin.sh"

kTargetRatio=0.1
kBallastPart=0.25 # of the ballast per reload: more growth than that says documents are kept
kStepTimeout=300 # seconds one step may take before the soak gives up
program="" bare="" standin="" port="" query="" keep="" judge=""
while (($#)); do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    --standin) standin=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --samples) keep=$2; shift 2 ;;
    --judge) judge=$2; shift 2 ;;
    --calls | --every | --results | --reloads | --settle | --ballast) query+="&${1#--}=$2"; shift 2 ;;
    *) echo "run_soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$judge" ]] && [[ -z "$program" || -z "$bare" || -z "$standin" || -z "$port" ]]; then
  echo "usage: run_soak.sh --program FILE --bare FILE --standin FILE --port N [--calls N] [--every N]" \
    "[--results N] [--reloads N] [--settle MS] [--ballast MIB] [--samples FILE]" >&2
  echo "       run_soak.sh --judge FILE" >&2
  exit 2
fi
# judge_samples FILE: the samples of FILE, per run, phase and process, with the growth of their
# floors and the verdicts.
# The floors of a run of values one step apart (jq): the run cut into four quarters, each with
# the step it starts at and its lowest value, the level the memory comes back to after the
# garbage collector of the web process has run (which it does more than once a quarter).
kJqFloors='
  def floors: . as $v | length as $n | [range(0; 5) | . * $n / 4 | floor] as $at |
    [range(0; 4) | {at: $at[.], low: ($v[$at[.]:$at[. + 1]] | min)}];'
judge_samples() {
  jq -s -r --arg target "$kTargetRatio" "$kJqFloors"'
    def mib(kib): (kib / 1024 * 100 | round) / 100;
    def signed(kib): (if kib >= 0 then "+" else "" end) + (mib(kib) | tostring);
    def f(x): (x * 1000 | round) / 1000;
    def slope(a; b): (b.low - a.low) / (b.at - a.at);
    ($target | tonumber) as $t |
    "soak under Xvfb; memory in MiB (RSS / PSS / private) of the host and its web process",
    (. as $all | ["program", "bare"][] as $run | $all | map(select(.program == $run)) |
     select(length > 0) |
     (if $run == "program" then "the program:" else
        "the baseline, the bare WebKitGTK program: the same page, without a bridge, so only reloaded:" end),
     (. as $mine | (map(.phase) | unique) as $phases |
    (["calls", "results", "reloads"] | map(select(. as $p | $phases | index($p)))[]) as $phase |
    ($mine | map(select(.phase == $phase)) | sort_by(.done)) as $s |
    "\($phase): \($s | length) samples",
    ($s[] | "  \(.done): host \(mib(.hostRss)) / \(mib(.hostPss)) / \(mib(.hostPrivate)), " +
       "web \(mib(.webRss)) / \(mib(.webPss)) / \(mib(.webPrivate))" +
       " (web process \(.webProcesses | join(",")))"),
    ( if ($s | length) < 5 then "  too few samples for two halves" else
      # After the warm-up (the first step): samples 0..m, judged by their floors.
      ($s[1:]) as $b | (($b | length) - 1) as $m |
      "  growth per step after the warm-up, host and web RSS: " +
        ([range(1; $b | length)] | map("\(signed($b[.].hostRss - $b[. - 1].hostRss))/\(signed($b[.].webRss - $b[. - 1].webRss))") | join(" ")),
      "  the same, private: " +
        ([range(1; $b | length)] | map("\(signed($b[.].hostPrivate - $b[. - 1].hostPrivate))/\(signed($b[.].webPrivate - $b[. - 1].webPrivate))") | join(" ")),
      "  the same, PSS: " +
        ([range(1; $b | length)] | map("\(signed($b[.].hostPss - $b[. - 1].hostPss))/\(signed($b[.].webPss - $b[. - 1].webPss))") | join(" ")),
      ( ["host", "hostRss"], ["host", "hostPrivate"], ["web", "webRss"], ["web", "webPrivate"] ) as [$who, $key] |
        ($b | map(.[$key])) as $v |
        ($v | floors) as $floor |
        slope($floor[0]; $floor[1]) as $first |
        slope($floor[2]; $floor[3]) as $last |
        ($last * (($b | length) - $floor[2].at) <= $v[$m] / 100) as $small |
        ($floor[3].low - $floor[0].low <= $v[$m] / 100) as $back |
        "  \($who) \($key | sub("^(host|web)"; "") | if . == "Private" then "private" else ascii_upcase end) floors, the lowest of each quarter: " +
          ($floor | map("\(mib(.low)) from step \(.at + 1)") | join(", ")),
        "  \($who) \($key | sub("^(host|web)"; "") | if . == "Private" then "private" else ascii_upcase end): floor per step, first half \(signed($first)), last half \(signed($last)); " +
        ( if $first > 0 then
            ($last / $first) as $ratio |
            "ratio last/first \(f($ratio)) (target <= \($t): " +
            (if $ratio <= $t then "met" elif $small then "met: the last half grew by <= 1% of the size" else "NOT met" end) + ")"
          else
            "the first half did not grow, no ratio (" +
            (if $small then "met: the last half grew by <= 1% of the size"
             elif $back then "met: the last floor is within 1% of the size of the first"
             else "NOT met: the last half grew by more than 1% of the size" end) + ")"
          end )
      end )))
' "$1" || return 1
  # The web process over the reloads, beside the baseline. The engine's own memory grows over
  # many reloads, in the bare program too, and in steps that depend on when its collector runs;
  # so what the program's web process gains is put beside what the bare program's gains over the
  # same reloads, and whether documents are freed is judged by the ballast each one holds.
  jq -s -r --arg part "$kBallastPart" "$kJqFloors"'
    def kib(x): (x | round | tostring) + " KiB";
    def signed(x): (if x >= 0 then "+" else "" end) + kib(x);
    ($part | tonumber) as $part |
    # run -> {key -> growth per reload of the floor, whole run and last half} after the warm-up
    (map(select(.phase == "reloads")) | group_by(.program) |
     map(sort_by(.done) | .[1:] | select(length >= 4) | . as $b |
       {key: $b[0].program, value: {ballast: ($b[0].ballastMiB // 0), growth:
         (["webRss", "webPrivate"] | map(. as $key | ($b | map(.[$key]) | floors) as $fl |
           def per_reload(a; b): ($fl[b].low - $fl[a].low) / ($b[$fl[b].at].done - $b[$fl[a].at].done);
           {key: $key, value: {whole: per_reload(0; 3), last: per_reload(2; 3)}}) | from_entries)}}) |
     from_entries) as $runs |
    select($runs.program != null) |
    "the web process over the reloads, growth of its floor per reload after the warm-up:",
    (["webRss", "webPrivate"][] as $key |
     ($key | if . == "webRss" then "RSS" else "private" end) as $name |
     $runs.program.growth[$key] as $mine |
     "  \($name): the program \(kib($mine.whole)), last half \(kib($mine.last))" +
     (if $runs.bare then
        "; the bare WebKitGTK program \(kib($runs.bare.growth[$key].whole)), last half " +
        "\(kib($runs.bare.growth[$key].last)); the program beyond it, last half " +
        signed($mine.last - $runs.bare.growth[$key].last)
      else "" end)),
    ($runs.program | select(.ballast > 0) | (.ballast * 1024) as $ballast |
     .growth.webRss.whole as $growth |
     "  each document holds \(kib($ballast)) until its reload: a document kept after it would " +
     "add as much per reload. The floor grew \(kib($growth)) per reload (target below " +
     "\(kib($ballast * $part)): " + (if $growth < $ballast * $part then "met, documents are freed"
                                     else "NOT met, documents outlive their reloads" end) + ")")
' "$1"
}

if [[ -n "$judge" ]]; then
  command -v jq >/dev/null || { echo "bench_soak: jq is missing (scripts/install-deps)"; exit 1; }
  [[ -s "$judge" ]] || { echo "bench_soak: no samples in $judge" >&2; exit 1; }
  judge_samples "$judge" || { echo "bench_soak: $judge does not hold the soak's samples" >&2; exit 1; }
  exit 0
fi
for tool in Xvfb jq curl; do
  command -v "$tool" >/dev/null || { echo "bench_soak: $tool is missing (scripts/install-deps)"; exit 1; }
done

open_work_area
open_bench_screen bench_soak
export WEBKIT_DISABLE_DMABUF_RENDERER=1
use_bench_folders

origin="http://127.0.0.1:$port"

# memory PID...: "RSS PSS PRIVATE" in KiB, summed over the processes (PRIVATE: the pages no
# other process maps, clean and dirty).
memory() {
  local rss=0 pss=0 private=0 pid name value
  for pid in "$@"; do
    while read -r name value _; do
      case $name in
        Rss:) rss=$((rss + value)) ;;
        Pss:) pss=$((pss + value)) ;;
        Private_Clean: | Private_Dirty:) private=$((private + value)) ;;
      esac
    done <"/proc/$pid/smaps_rollup"
  done
  echo "$rss $pss $private"
}
# engine_processes PID COMM: the descendants of PID of this name (as /proc/PID/comm has it, cut
# to 15 bytes); the web process runs inside the sandbox's bwrap processes, under the program.
engine_processes() {
  ps -eo pid=,ppid=,comm= | awk -v root="$1" -v name="$2" '
    { parent[$1] = $2; comm[$1] = $3 }
    END {
      for (pid in parent) {
        if (comm[pid] != name) continue
        for (up = parent[pid]; up != "" && up > 1; up = parent[up]) if (up == root) { print pid; break }
      }
    }' | sort -n | tr '\n' ' '
}

# soak_run NAME COMMAND...: the stand-in serving the soak page in place of "/", then the
# command, sampled at each step of its page until the page is done; the samples go to
# $work/samples.jsonl with "program": NAME. Stops both afterwards; returns 1 when the soak broke
# off, having said why.
soak_run() {
  local name=$1 standin_pid host line sampled=0 started=$SECONDS web
  local web_rss web_pss web_private host_rss host_pss host_private
  shift
  launch_standin "$work/$name.standin.out" "$work/$name.standin.err" \
    "$standin" --port "$port" --override "/=/test/run.html?script=soak$query"
  local launched=$?
  pids+=("$standin_pid")
  ((launched == 0)) || {
    echo "bench_soak: the stand-in did not start: $(cat "$work/$name.standin.err")"
    return 1
  }
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  host=$!
  pids+=("$host")
  soak_sample "$name" "$host"
  local status=$?
  kill "$host" "$standin_pid" 2>/dev/null
  wait "$host" "$standin_pid" 2>/dev/null
  return "$status"
}

# soak_sample NAME PID: the sampling loop of soak_run.
soak_sample() {
  local name=$1 host=$2
  sampled=0
  started=$SECONDS
  while :; do
    line=$(grep -F '"kind":"soak-step"' "$work/$name.standin.out" | sed -n "$((sampled + 1))p")
    if [[ -z "$line" ]]; then
      if grep -qF '"kind":"soak-done"' "$work/$name.standin.out"; then return 0; fi
      if grep -qF '"kind":"soak-error"' "$work/$name.standin.out"; then
        echo "bench_soak: the page failed in $name: $(grep -F '"kind":"soak-error"' "$work/$name.standin.out" | jq -c .data)"
        return 1
      fi
      if ! kill -0 "$host" 2>/dev/null; then
        echo "bench_soak: $name ended during the soak:"
        tail -n 20 "$work/$name.err"
        return 1
      fi
      if ((SECONDS - started > kStepTimeout)); then
        echo "bench_soak: no step within $kStepTimeout s (after $sampled steps):"
        tail -n 20 "$work/$name.err"
        return 1
      fi
      sleep 0.05
      continue
    fi
    web=$(engine_processes "$host" WebKitWebProces)
    # shellcheck disable=SC2086
    read -r web_rss web_pss web_private <<<"$(memory $web)"
    read -r host_rss host_pss host_private <<<"$(memory "$host")"
    jq -c --argjson hostRss "$host_rss" --argjson hostPss "$host_pss" \
      --argjson hostPrivate "$host_private" --argjson webRss "$web_rss" --argjson webPss "$web_pss" \
      --argjson webPrivate "$web_private" --arg web "$web" --arg name "$name" \
      '.data + {program: $name, hostRss: $hostRss, hostPss: $hostPss, hostPrivate: $hostPrivate, webRss: $webRss,
                webPss: $webPss, webPrivate: $webPrivate,
                webProcesses: ($web | split(" ") | map(select(. != "")))}' <<<"$line" >>"$work/samples.jsonl"
    sampled=$((sampled + 1))
    curl -s -o /dev/null -H 'Content-Type: application/json' \
      --data "{\"kind\":\"soak-ack\",\"data\":{\"step\":$sampled}}" "$origin/__report"
    started=$SECONDS
  done
}

: >"$work/samples.jsonl"
soak_run program "$program" || exit 1
# The baseline: the bare WebKitGTK program reloading the same page (it has no bridge, so no
# calls), with a data folder of its own.
mkdir -p "$work/bare-data"
soak_run bare "$bare" "$origin/" "$work/bare-data" || exit 1

[[ -z "$keep" ]] || cp "$work/samples.jsonl" "$keep"
judge_samples "$work/samples.jsonl"
exit 0
