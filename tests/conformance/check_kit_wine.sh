#!/usr/bin/env bash
# Checks the Windows proof kit under Wine, as far as Wine allows:
#   - the zip holds what prove.ps1 needs;
#   - the kit's checker, tarnwick-proof.exe, finds no WebView2 runtime (Wine has none) and says
#     so in exactly the kit's one line, with status 3;
#   - prove.ps1 itself (run by PowerShell 7 on Linux where it is installed, scripts/install-deps,
#     with the kit's checker under Wine) prints only that line, ends with status 3 and writes it
#     to its report;
#   - the stand-in cross-built for Windows serves the conformance pages and ends a run with its
#     verdicts and closing line, with the matching status.
#
#   check_kit_wine.sh --kit ZIP --prefix WINEPREFIX --expected-line PRINTER.exe
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../lib/checks.sh
source "$here/../lib/checks.sh"
kit_zip="" prefix="" printer=""
while (($#)); do
  case $1 in
    --kit) kit_zip=$2; shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    --expected-line) printer=$2; shift 2 ;;
    *) echo "check_kit_wine.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
for tool in wine curl jq; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY
work=$(mktemp -d /tmp/tarnwick-proof.XXXXXX)
standin_pid=""
cleanup() {
  [[ -n $standin_pid ]] && kill "$standin_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$work" && cmake -E tar xf "$kit_zip") || { echo "FAIL the kit does not unpack"; exit 1; }
kit=$(find "$work" -maxdepth 1 -type d -name 'Tarnwick-proof-*' | head -n 1)
expect_eq "the kit unpacks into its versioned folder" "$(basename "$kit")" "$(basename "$kit_zip" .zip)"
for file in tarnwick.exe WebView2Loader.dll tarnwick_standin.exe tarnwick-proof.exe prove.ps1 \
            kit.json README.txt site/conformance/main.html site/conformance/mini.html \
            site/test/report.js; do
  [[ -f $kit/$file ]] && ok "the kit holds $file" || bad "the kit holds $file"
done
port=$(jq -r .port "$kit/kit.json")
[[ $port =~ ^[0-9]+$ ]] && ok "kit.json names the stand-in's port ($port)" || bad "kit.json names a port"
grep -aqF "http://127.0.0.1:$port" "$kit/tarnwick.exe" && ok "the kit's tarnwick.exe shows that origin" ||
  bad "the kit's tarnwick.exe shows http://127.0.0.1:$port"

expected=$(wine "$printer" | tr -d '\r')
output=$(wine "$kit/tarnwick-proof.exe" runtime 2>/dev/null | tr -d '\r')
expect_eq "the checker says the runtime is missing, in the kit's words" "$output" "$expected"
wine "$kit/tarnwick-proof.exe" runtime >/dev/null 2>&1
expect_eq "and ends with status 3" "$?" "3"
wine "$kit/tarnwick-proof.exe" window main >"$work/window.out" 2>/dev/null
expect_eq "no main window: it says so" "$(tr -d '\r' <"$work/window.out")" '{"found":false}'
wine "$kit/tarnwick-proof.exe" press main nonsense+key >/dev/null 2>&1
expect_eq "a bad command line ends with status 2" "$?" "2"

# ---- prove.ps1 ---------------------------------------------------------------------------------
if pwsh_binary=$(find_pwsh); then
  checker="$work/checker-under-wine"
  printf '#!/bin/sh\nexec wine "%s" "$@" 2>/dev/null\n' "$kit/tarnwick-proof.exe" >"$checker"
  chmod +x "$checker"
  DOTNET_CLI_TELEMETRY_OPTOUT=1 "$pwsh_binary" -NoProfile -NonInteractive -File "$kit/prove.ps1" \
    -Checker "$checker" >"$work/prove.out" 2>"$work/prove.err"
  status=$?
  expect_eq "prove.ps1 prints the one line" "$(tr -d '\r' <"$work/prove.out")" "$expected"
  expect_eq "prove.ps1 ends with status 3" "$status" "3"
  expect_empty "prove.ps1 printed no errors" "$work/prove.err"
  expect_line "the report beside the kit holds the line" "$kit/prove-report.txt" "$expected"
  expect_match "the report says what it is" "$kit/prove-report.txt" '^Tarnwick proof kit report, '
else
  echo "note: PowerShell (pwsh) is not installed (scripts/install-deps installs it): prove.ps1 itself was not run"
fi

# ---- the stand-in, cross-built -----------------------------------------------------------------
(cd "$kit" && exec wine tarnwick_standin.exe --port 0 --conformance --conformance-timeout 60 \
  --root site >"$work/standin.out" 2>"$work/standin.err") &
standin_pid=$!
url=""
for _ in $(seq 300); do
  url=$(tr -d '\r' <"$work/standin.out" | grep -oE 'http://[^ ]+' | head -n 1)
  [[ -n $url ]] && break
  sleep 0.1
done
url=${url%/}
if [[ -z $url ]]; then
  bad "the stand-in starts under Wine: $(cat "$work/standin.err")"
else
  ok "the stand-in starts under Wine ($url)"
  page=$(curl -s -o /dev/null -w '%{http_code}' "$url/")
  expect_eq "it answers / with the conformance page" "$page" "200"
  curl -s "$url/" | grep -q 'conformance/main.js' && ok "which is the conformance main page" ||
    bad "which is the conformance main page"
  post() { curl -s -o /dev/null -H 'Content-Type: application/json' --data "$1" "$url/__report"; }
  post '{"kind":"conformance-plan","data":{"cases":["one","two"]}}'
  post '{"kind":"conformance-case","data":{"name":"one","ok":true,"detail":"fine"}}'
  post '{"kind":"conformance-figure","data":{"name":"a figure","ms":1.5}}'
  post '{"kind":"conformance-case","data":{"name":"two","ok":false,"detail":"broken"}}'
  for _ in $(seq 100); do kill -0 "$standin_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$standin_pid"
  status=$?
  standin_pid=""
  lines=$(tr -d '\r' <"$work/standin.out" | grep -v '^tarnwick_standin: serving')
  expect_eq "it prints the verdicts and the closing line" "$lines" \
    "$(printf 'PASS one: fine\nFAIL two: broken\nfigure: a figure: 1.50 ms\n1 passed, 1 failed')"
  expect_eq "and ends with status 1" "$status" "1"
fi

finish_checks
