#!/usr/bin/env bash
# Start-up benchmark: how long the program takes from exec until its main page has loaded, and
# how much memory its process tree holds once it has, against a bare WebKitGTK program loading
# the same page from the same stand-in service in the same run. Prints medians and the ratios.
#
#   run_startup.sh --app BIN --bare BIN --standin BIN --port N [--rounds N]
#
# The page is the stand-in's "/" answered by /test/run.html?script=loaded, which reports the
# time of its load event; both programs run in a private X server and session bus, each round
# with fresh home and data folders, alternating which program goes first.
set -uo pipefail
# shellcheck source=../../tests/lib/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/xvfb.sh"
# shellcheck source=../../tests/lib/work_area.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/work_area.sh"
# shellcheck source=../../tests/lib/bench_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/bench_session.sh"
# shellcheck source=../../tests/lib/standin.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/standin.sh"

app="" bare="" standin="" port=0 rounds=5
while (($#)); do
  case "$1" in
    --app) app=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    --standin) standin=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --inner) inner=1; shift ;;
    *) echo "run_startup.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

if ((port == 0)); then
  echo "bench_startup: the program is built for a service origin that is not a loopback stand-in;"
  echo "bench_startup: configure with -DTARNWICK_SERVICE_ORIGIN=http://127.0.0.1:<port> to run it"
  exit 0
fi

# ---- inside the private session ---------------------------------------------------------------
if [[ -n "${inner:-}" ]]; then
  open_work_area

  launch_standin "$work/standin.out" "$work/standin.err" \
    "$standin" --port "$port" --override "/=/test/run.html?script=loaded"
  status=$?
  pids+=("$standin_pid")
  ((status == 0)) || { echo "bench_startup: the stand-in did not start: $(cat "$work/standin.err")" >&2; exit 1; }
  origin="http://127.0.0.1:$port"

  # Descendants of a process, itself included, one id a line.
  process_tree() {
    ps -e -o pid=,ppid= | awk -v root="$1" '
      { parent[$1] = $2 }
      END {
        tree[root] = 1; print root; changed = 1
        while (changed) {
          changed = 0
          for (p in parent) if (!(p in tree) && (parent[p] in tree)) { tree[p] = 1; print p; changed = 1 }
        }
      }'
  }
  # "RSS PSS" in kB, summed over the tree.
  tree_memory() {
    local pid rss=0 pss=0 r p
    for pid in $(process_tree "$1"); do
      [[ -r /proc/$pid/smaps_rollup ]] || continue
      r=$(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null)
      p=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null)
      rss=$((rss + ${r:-0}))
      pss=$((pss + ${p:-0}))
    done
    echo "$rss $pss"
  }
  # One run: prints "STARTUP_MS RSS_KB PSS_KB", or fails.
  measure() {
    local name=$1
    shift
    local home="$work/$name-$round"
    mkdir -p "$home/data" "$home/cache" "$home/config"
    curl -s -X POST -H 'Content-Length: 0' "$origin/__reports/clear" >/dev/null
    local start_ms pid at=""
    start_ms=$(date +%s%3N)
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
      XDG_CONFIG_HOME="$home/config" "$@" >"$home.out" 2>&1 &
    pid=$!
    for _ in $(seq 1500); do
      at=$(curl -s "$origin/__reports?kind=load-finished" | grep -oE '"at":[0-9]+' | head -n 1)
      [[ -n "$at" ]] && break
      sleep 0.02
    done
    local memory=""
    if [[ -n "$at" ]]; then
      sleep 2  # let the processes settle after the load
      memory=$(tree_memory "$pid")
    fi
    local victims
    victims=$(process_tree "$pid")
    kill $victims 2>/dev/null
    wait "$pid" 2>/dev/null
    [[ -n "$at" ]] || { echo "bench_startup: $name did not load the page: $(tail -n 3 "$home.out")" >&2; return 1; }
    echo "$((${at#\"at\":} - start_ms)) $memory"
  }
  median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

  : >"$work/app" ; : >"$work/bare"
  for round in $(seq "$rounds"); do
    if ((round % 2)); then order=(app bare); else order=(bare app); fi
    for name in "${order[@]}"; do
      if [[ $name == app ]]; then
        result=$(measure app "$app") || exit 1
      else
        result=$(measure bare "$bare" "$origin/" "$work/bare-$round/data/webkit") || exit 1
      fi
      echo "$result" >>"$work/$name"
      echo "bench_startup: round $round $name: start-up ${result%% *} ms, rss+pss kB ${result#* }"
    done
  done

  app_ms=$(cut -d' ' -f1 "$work/app" | median); bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
  app_rss=$(cut -d' ' -f2 "$work/app" | median); bare_rss=$(cut -d' ' -f2 "$work/bare" | median)
  app_pss=$(cut -d' ' -f3 "$work/app" | median); bare_pss=$(cut -d' ' -f3 "$work/bare" | median)
  awk -v a="$app_ms" -v b="$bare_ms" -v ar="$app_rss" -v br="$bare_rss" -v ap="$app_pss" \
      -v bp="$bare_pss" -v n="$rounds" 'BEGIN {
    printf "bench_startup: medians of %d rounds\n", n
    printf "  start-up to load-finished: tarnwick %.0f ms, bare WebKitGTK %.0f ms, ratio %.2fx (target 1.15x) %s\n",
           a, b, a / b, (a / b <= 1.15) ? "ok" : "OVER"
    printf "  resident memory of the process tree (RSS): tarnwick %.1f MB, bare %.1f MB, difference %+.1f MB (target 15 MB) %s\n",
           ar / 1024, br / 1024, (ar - br) / 1024, ((ar - br) / 1024 <= 15) ? "ok" : "OVER"
    # PSS splits shared pages among every process that maps them, other programs on the machine
    # included, so it moves with whatever else runs; shown for information only.
    printf "  proportional memory of the process tree (PSS): tarnwick %.1f MB, bare %.1f MB, difference %+.1f MB\n",
           ap / 1024, bp / 1024, (ap - bp) / 1024
  }'
  exit 0
fi

# ---- outside: a private X server and session bus ------------------------------------------------
for tool in Xvfb dbus-run-session curl; do
  command -v "$tool" >/dev/null || { echo "bench_startup: missing tool $tool" >&2; exit 1; }
done
open_work_area
open_bench_screen bench_startup
# Xvfb has no GPU; WebKit's DMA-BUF renderer falls back slowly there (both programs alike).
export WEBKIT_DISABLE_DMABUF_RENDERER=1
dbus-run-session -- "$0" --inner --app "$app" --bare "$bare" --standin "$standin" --port "$port" \
  --rounds "$rounds"
