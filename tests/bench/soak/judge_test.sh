#!/usr/bin/env bash
# What the soak's judge says of kept samples: made-up runs whose web process frees its documents
# or keeps them, with and without the bare program beside it, and files that hold no samples.
#
#   judge_test.sh RUN_SOAK
set -uo pipefail
run_soak=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# samples NAME KIB_PER_RELOAD: 31 samples of the reloads phase (every 20 reloads, 4 MiB of
# ballast each document) whose web process grows by KIB_PER_RELOAD under a saw of 8 MiB teeth
# that falls back every fourth sample, as the collector makes it; the host stays flat.
samples() {
  jq -n -c --arg name "$1" --argjson slope "$2" '
    range(0; 31) | . as $k | ($k * 20) as $done |
    {phase: "reloads", done: $done, of: 600, step: ($k + 1), ballastMiB: 4, program: $name,
     hostRss: 160000, hostPss: 150000, hostPrivate: 40000,
     webRss: (180000 + $slope * $done + ($k % 4) * 8192),
     webPss: (170000 + $slope * $done + ($k % 4) * 8192),
     webPrivate: (60000 + $slope * $done + ($k % 4) * 8192), webProcesses: ["4242"]}'
}

# expect NAME STATUS FILE TEXT...: the judge's status for FILE is STATUS and its output holds
# each TEXT.
expect() {
  local name=$1 status=$2 file=$3 output actual
  shift 3
  output=$("$run_soak" --judge "$file" 2>&1)
  actual=$?
  if ((actual != status)); then
    echo "FAIL $name: status $actual, not $status"; echo "$output"; failures=$((failures + 1))
    return
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<<"$output"; then
      echo "FAIL $name: no \"$text\" in:"; tail -n 8 <<<"$output"; failures=$((failures + 1))
      return
    fi
  done
  echo "ok   $name"
}

{ samples program 30; samples bare 20; } >"$work/freed.jsonl"
expect "documents freed, beside the bare program" 0 "$work/freed.jsonl" \
  "; the bare WebKitGTK program " "; the program beyond it, last half +" \
  "(target below 1024 KiB: met, documents are freed)"

samples program 4400 >"$work/kept.jsonl"
expect "documents kept, no baseline" 0 "$work/kept.jsonl" \
  "(target below 1024 KiB: NOT met, documents outlive their reloads)"
if grep -qF "bare WebKitGTK" <<<"$("$run_soak" --judge "$work/kept.jsonl")"; then
  echo "FAIL documents kept, no baseline: a baseline was named"; failures=$((failures + 1))
fi

expect "no samples" 1 "$work/missing.jsonl" "no samples in $work/missing.jsonl"
echo "not the soak's samples" >"$work/broken.jsonl"
expect "a broken file" 1 "$work/broken.jsonl" "does not hold the soak's samples"

((failures == 0))
