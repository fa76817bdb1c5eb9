#!/usr/bin/env bash
# Runs the proof kit's PowerShell scripts with PowerShell 7 on Linux, with stand-ins for what
# only Windows has:
#   - prove.ps1 drives a whole run: the real stand-in (Linux build) in conformance mode, a
#     stand-in program that plays the conformance pages (a plan, a verdict, a reload request, a
#     toast request) and a stand-in checker that logs what it is asked and describes a 150 %
#     window with a dark frame. The run must press the key, post the window's verdicts, fail the
#     toast case with its reason (PowerShell 7 cannot read the toast history), print the closing
#     line last, end with status 1, stop the program and write its report;
#   - run_windows_tests.ps1 runs each test program of a build folder with --gtest_brief=1 (the
#     resources test told where tarnwick.exe is) and fails when one fails or is missing.
#
#   check_prove_scripts.sh --build-dir DIR
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=""
while (($#)); do
  case $1 in
    --build-dir) build_dir=$(cd "$2" && pwd); shift 2 ;;
    *) echo "check_prove_scripts.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
# shellcheck source=../lib/checks.sh
source "$source_dir/tests/lib/checks.sh"
pwsh_binary=$(find_pwsh) ||
  { echo "skipped: PowerShell 7 (pwsh) is not installed: scripts/install-deps"; exit 77; }
for tool in curl jq python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
export DOTNET_CLI_TELEMETRY_OPTOUT=1 POWERSHELL_TELEMETRY_OPTOUT=1
work=$(mktemp -d /tmp/tarnwick-prove.XXXXXX)
trap 'rm -rf "$work"' EXIT

# ---- prove.ps1 ---------------------------------------------------------------------------------
kit=$work/kit
mkdir -p "$kit"
cp "$source_dir/packaging/windows/proof/prove.ps1" "$kit/"
ln -s "$source_dir/examples/service/site" "$kit/site"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '{"version": "0.0.0", "origin": "http://127.0.0.1:%s", "port": %s, "appId": "com.tarnwick.desktop"}\n' \
  "$port" "$port" >"$kit/kit.json"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$build_dir/examples/service/tarnwick_standin" >"$kit/tarnwick_standin.exe"
asked=$work/checker.log
cat >"$work/checker" <<CHECKER
#!/bin/sh
echo "\$*" >>"$asked"
case "\$1" in
  runtime) echo "WebView2 runtime 131.0.2903.70" ;;
  window) echo '{"found":true,"dpi":144,"monitorDpi":144,"darkFrame":true,"darkFrameReadable":true,"appsUseLightTheme":0,"highContrast":false}' ;;
esac
CHECKER
cat >"$kit/tarnwick.exe" <<PROGRAM
#!/bin/sh
# Plays the conformance pages: what they post, and the reload that the driver's key brings.
post() { curl -s -o /dev/null -H 'Content-Type: application/json' --data "\$1" http://127.0.0.1:$port/__report; }
post '{"kind":"conformance-plan","data":{"cases":["page-case","reload-F5","toast-arrived"]}}'
post '{"kind":"conformance-case","data":{"name":"page-case","ok":true,"detail":"from the page"}}'
post '{"kind":"conformance-action","data":{"action":"press","keys":"F5","window":"main","expect":"reload-F5"}}'
while ! grep -q '^press main F5\$' "$asked" 2>/dev/null; do sleep 0.1; done
post '{"kind":"conformance-case","data":{"name":"reload-F5","ok":true,"detail":"loaded again"}}'
post '{"kind":"conformance-action","data":{"action":"check-toast","title":"Tarnwick conformance x","expect":"toast-arrived"}}'
echo \$\$ >"$work/program.started"
exec sleep 600
PROGRAM
chmod +x "$work/checker" "$kit/tarnwick.exe" "$kit/tarnwick_standin.exe"
"$pwsh_binary" -NoProfile -NonInteractive -File "$kit/prove.ps1" -Checker "$work/checker" \
  -TimeoutSeconds 60 >"$work/prove.out" 2>"$work/prove.err"
status=$?
sed 's/^/    | /' "$work/prove.out"
expect_eq "prove.ps1 ends with status 1 (one case failed)" "$status" "1"
expect_empty "it printed no errors" "$work/prove.err"
expect_eq "the closing line comes last" "$(tail -n 1 "$work/prove.out")" "4 passed, 1 failed"
expect_line "the page's verdict is printed" "$work/prove.out" 'PASS page-case: from the page'
expect_eq "the checker was asked for the runtime first" "$(head -n 1 "$asked")" "runtime"
expect_line "the reload key was pressed in main" "$asked" 'press main F5'
expect_line "and the reload's verdict came" "$work/prove.out" 'PASS reload-F5: loaded again'
expect_line "the window's scale is checked" "$work/prove.out" \
  'PASS window-scale: the window at 144 dpi (150 %), its monitor at 144 dpi'
expect_line "the dark frame is checked" "$work/prove.out" \
  'PASS dark-frame: dark frame True, apps use the dark theme'
expect_match "the toast case fails with its reason" "$work/prove.out" \
  '^FAIL toast-arrived: this PowerShell cannot read the toast history'
report=$kit/prove-report.txt
expect_match "the report is written beside the kit" "$report" '^Tarnwick proof kit report, '
expect_line "it names the runtime" "$report" 'WebView2 runtime 131.0.2903.70'
expect_eq "its last line is the closing line" "$(tail -n 1 "$report")" "4 passed, 1 failed"
if [[ -f $work/program.started ]]; then
  ok "the program played its part"
  if kill -0 "$(cat "$work/program.started")" 2>/dev/null; then
    bad "the program was stopped"
  else
    ok "the program was stopped"
  fi
else
  bad "the program played its part"
fi

# The runtime missing: the checker's line alone, its status, nothing started.
printf '#!/bin/sh\necho "no runtime here"\nexit 3\n' >"$work/no-runtime"
chmod +x "$work/no-runtime"
rm -f "$work/program.started"
"$pwsh_binary" -NoProfile -NonInteractive -File "$kit/prove.ps1" -Checker "$work/no-runtime" \
  >"$work/missing.out" 2>&1
expect_eq "without a runtime it ends with the checker's status" "$?" "3"
expect_eq "and prints only the checker's line" "$(cat "$work/missing.out")" "no runtime here"
if [[ -f $work/program.started ]]; then bad "and starts nothing"; else ok "and starts nothing"; fi

# ---- run_windows_tests.ps1 ---------------------------------------------------------------------
build=$work/build
mkdir -p "$build/tests/windows"
touch "$build/tarnwick.exe"
for name in unit_tests resources_test toast_tests webview2_tests native_ui_tests event_loop_tests; do
  printf '#!/bin/sh\necho "$0 $* ${TARNWICK_RESOURCE_EXE:-}" >>"%s"\n' "$work/tests.log" \
    >"$build/tests/windows/tarnwick_windows_$name.exe"
  chmod +x "$build/tests/windows/tarnwick_windows_$name.exe"
done
runner=$source_dir/packaging/windows/proof/run_windows_tests.ps1
"$pwsh_binary" -NoProfile -NonInteractive -File "$runner" -Build "$build" >"$work/runner.out" 2>&1
expect_eq "the test runner passes when every program passes" "$?" "0"
expect_eq "with one line each and the closing line" "$(tail -n 1 "$work/runner.out")" "6 passed, 0 failed"
expect_eq "each program ran once with --gtest_brief=1" "$(grep -c -- '--gtest_brief=1' "$work/tests.log")" "6"
expect_match "the resources test is told where tarnwick.exe is" "$work/tests.log" \
  "resources_test.exe --gtest_brief=1 $build/tarnwick.exe\$"
printf '#!/bin/sh\necho "2 tests failed"\nexit 1\n' >"$build/tests/windows/tarnwick_windows_toast_tests.exe"
rm "$build/tests/windows/tarnwick_windows_event_loop_tests.exe"
"$pwsh_binary" -NoProfile -NonInteractive -File "$runner" -Build "$build" >"$work/runner.out" 2>&1
expect_eq "a failing or missing program fails the run" "$?" "1"
expect_line "naming the failed one" "$work/runner.out" 'FAIL tarnwick_windows_toast_tests: status 1'
expect_match "and the missing one" "$work/runner.out" '^FAIL tarnwick_windows_event_loop_tests: not built'
expect_eq "closing line" "$(tail -n 1 "$work/runner.out")" "4 passed, 2 failed"

finish_checks
