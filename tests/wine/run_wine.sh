#!/usr/bin/env bash
# The Wine stage: the Windows program and the win32 backend's smoke executable under Wine, on a
# private X server (Xvfb) with a window manager (openbox). One fresh WINEPREFIX per run, made
# once and shared by every case; how long it takes is printed. Each case prints "ok"/"FAIL"
# lines; the run ends with "N passed, N failed" and fails when any case failed.
#
#   run_wine.sh --build-dir DIR [--prefix PREFIX] [--icu-dir DIR] [CASE...]
#     cases: runtime no_icu smoke_windows smoke_tray smoke_setup_failure launcher accelerators
#     session_end one_copy (default: all; one_copy is in cases/one_copy.sh)
#     PREFIX: a prefix made for this run (tests/windows/wine_prefix.sh); without it the script
#     makes one of its own. DIR: the ICU DLLs Wine lacks (see tests/windows), put on the path.
set -uo pipefail

build_dir=""
prefix=""
icu_dir=""
cases=()
while (($#)); do
  case $1 in
    --build-dir) build_dir=$2; shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    --icu-dir) icu_dir=$2; shift 2 ;;
    *) cases+=("$1"); shift ;;
  esac
done
[[ -n $build_dir ]] || { echo "usage: run_wine.sh --build-dir DIR [CASE...]" >&2; exit 2; }
build_dir=$(cd "$build_dir" && pwd)
((${#cases[@]})) || cases=(runtime no_icu smoke_windows smoke_tray smoke_setup_failure launcher accelerators
  session_end one_copy)
for tool in wine wineserver wineboot Xvfb openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

here=$(cd "$(dirname "$0")" && pwd)
# ok, bad and the expect_ checks; `failures` counts the failed checks of the case being run.
# shellcheck source=../lib/checks.sh
source "$here/../lib/checks.sh"
work=$(mktemp -d /tmp/tarnwick-wine.XXXXXX)
product=$build_dir/tarnwick.exe
smoke=$build_dir/tests/wine/tarnwick_win32_smoke.exe
probe=$build_dir/tests/wine/tarnwick_window_probe.exe
recorder=$build_dir/tests/wine/tarnwick_argv_recorder.exe
accelerator_window=$build_dir/tests/wine/tarnwick_accelerator_window.exe

export WINEPREFIX=${prefix:-$work/prefix} WINEARCH=win64 WINEDEBUG=-all
# Wine maps the Linux root to drive Z:.
[[ -n $icu_dir ]] && export WINEPATH="Z:${icu_dir//\//\\}"
# No Mono or Gecko installer dialogs: the cases need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset BROWSER

pids=()
cleanup() {
  wineserver -k >/dev/null 2>&1
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# ---- display --------------------------------------------------------------------------------
display=""
for n in $(seq 140 180); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# ---- the prefix -----------------------------------------------------------------------------
if [[ -z $prefix ]]; then
  started=$(date +%s)
  wineboot -i >"$work/wineboot.log" 2>&1
  wineserver -w
  # Windows keeps icu.dll in its system folder, the only place the program loads it from.
  [[ -n $icu_dir ]] && cp "$icu_dir"/*.dll "$WINEPREFIX/drive_c/windows/system32/"
  echo "--- wine prefix made in $(($(date +%s) - started)) s"
else
  echo "--- wine prefix of this run: $prefix ($(cat "$prefix.seconds" 2>/dev/null || echo '?') s to make)"
fi
# A stand-in default browser: Wine hands web addresses to the programs listed here.
browser_log=$work/browser.log
cat >"$work/browser.sh" <<EOS
#!/bin/sh
printf '%s\n' "\$@" >>"$browser_log"
EOS
chmod +x "$work/browser.sh"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$work/browser.sh" /f >/dev/null 2>&1
wineserver -w

# ---- helpers --------------------------------------------------------------------------------
# wait_for COMMAND...: retries for up to 30 s.
wait_for() {
  local _
  for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}
# Raises a window and gives it the keyboard (bounded: a window that never activates is no hang).
activate() { timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1; }
# The visible X windows with exactly this title, one id a line; fails when there is none.
visible_window_ids() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# The X window with exactly this title, visible.
window_id() { visible_window_ids "$1" | head -1; }
# until_window VAR TITLE: waits as wait_for does for the visible window titled TITLE and leaves
# its X id in VAR; fails when it does not come.
until_window() {
  local _id _
  for _ in $(seq 150); do
    _id=$(window_id "$2")
    [[ -n $_id ]] && { printf -v "$1" '%s' "$_id"; return 0; }
    sleep 0.2
  done
  return 1
}
# start_until_window VAR TITLE OUT ERR COMMAND...: starts COMMAND in the background, its output
# in OUT and ERR and its process id left in STARTED_PID, and waits for its window titled TITLE as
# until_window does. A window that does not come: the program is stopped and the call fails.
# Called as a command of this shell, as exit_status is, so that the shell can wait for it later.
start_until_window() {
  local _var=$1 _title=$2 _out=$3 _err=$4
  shift 4
  "$@" >"$_out" 2>"$_err" &
  STARTED_PID=$!
  until_window "$_var" "$_title" && return 0
  kill "$STARTED_PID" 2>/dev/null
  return 1
}
# Inner size of a managed window (Wine's X window is the client area).
inner_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
probe_text() { wine "$probe" text "$1" 2>/dev/null | tr -d '\r'; }
# The title of the foreground window as Windows has it (not the X window manager's active one).
foreground_title() { wine "$probe" foreground 2>/dev/null | tr -d '\r'; }
foreground_is() { [[ $(foreground_title) == "$1" ]]; }
no_window() { [[ -z $(window_id "$1") ]]; }
# exit_status PID: waits for the program (at most 30 s) and leaves its status in EXIT_STATUS.
# Called as a command of this shell, not in a command substitution: only the shell that started
# the program can wait for it.
exit_status() {
  local pid=$1 _
  for _ in $(seq 150); do
    [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* || -z $(ps -o pid= -p "$pid" 2>/dev/null) ]] && break
    sleep 0.2
  done
  if [[ -n $(ps -o pid= -p "$pid" 2>/dev/null) && $(ps -o stat= -p "$pid") != Z* ]]; then
    kill "$pid"
    EXIT_STATUS="still running"
    return
  fi
  wait "$pid"
  EXIT_STATUS=$?
}
# choose_tray_item BUTTON N: a click of BUTTON on the tray icon opens its menu; item N is chosen.
choose_tray_item() {
  wine "$probe" tray "$1" >/dev/null 2>&1 || bad "the tray icon exists"
  wine "$probe" menu "$2" >/dev/null 2>&1 || bad "the tray menu opens on $1 button up"
}
# Wine names the user folder after the Linux account.
local_app_data() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"; }

# ---- cases ----------------------------------------------------------------------------------

# The product without a web view runtime: the dialog, its link, Enter, status 101, no tray icon.
case_runtime() {
  [[ -f $product && -f $build_dir/WebView2Loader.dll ]] || { bad "tarnwick.exe and WebView2Loader.dll are built"; return; }
  local dialog
  start_until_window dialog Error "$work/runtime.out" "$work/runtime.err" wine "$product" ||
    { bad "the missing-runtime dialog appears"; return; }
  local pid=$STARTED_PID
  ok "the missing-runtime dialog appears"
  # The runtime is looked for before any window is built: the dialog has nothing behind it.
  expect_eq "no Tarnwick window exists behind it" \
    "$(wine "$probe" text Tarnwick >/dev/null 2>&1; echo $?)" 1
  expect_eq "no Tarnwick window is on the screen" "$(window_id Tarnwick)" ""
  # TARNWICK_WINE_SCREENSHOTS=DIR keeps a picture of the screen, to look at.
  [[ -n ${TARNWICK_WINE_SCREENSHOTS:-} ]] &&
    import -window root "$TARNWICK_WINE_SCREENSHOTS/missing-runtime.png" 2>/dev/null
  local text
  text=$(probe_text Error)
  expect_has "its text says what is missing" "$text" "Could not find the WebView2 Runtime."
  expect_has "its text names the download page as a link" "$text" \
    'download it from <a href="https://developer.microsoft.com/en-us/microsoft-edge/webview2/">'
  expect_has "its text speaks of other accounts" "$text" \
    "You may have it installed on another user account, but it is not available for this one."
  expect_has "it has an OK button" "$text" "|OK"
  expect_eq "no tray icon exists meanwhile" "$(wine "$probe" tray left >/dev/null 2>&1; echo $?)" 1
  # The link has the focus after one Tab; Return follows it, and the dialog stays.
  activate "$dialog"
  xdotool key --clearmodifiers Tab Return
  if wait_for grep -q "https://developer.microsoft.com/en-us/microsoft-edge/webview2/" "$browser_log"; then
    ok "the link opens the download page in the default browser"
  else
    bad "the link opens the download page in the default browser"
  fi
  expect_eq "the dialog stays open after the link" "$(window_id Error)" "$dialog"
  # Back to the OK button; Enter closes the dialog.
  activate "$dialog"
  xdotool key --clearmodifiers shift+Tab Return
  exit_status "$pid"
  expect_eq "after Enter the program ends with status 101" "$EXIT_STATUS" 101
  expect_has "standard error carries the failure" "$(cat "$work/runtime.err")" \
    "Could not find the webview runtime, make sure it is installed"
  expect_eq "no second dialog follows" "$(window_id Error)" ""
}

# Windows 10 before version 1903 has no icu.dll (here: Wine told to load none). The program
# starts all the same and says in its own dialog which Windows it needs; Enter ends it with 101.
case_no_icu() {
  [[ -f $product ]] || { bad "tarnwick.exe is built"; return; }
  local dialog
  start_until_window dialog Error "$work/no_icu.out" "$work/no_icu.err" \
    env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;icu=" wine "$product" ||
    { bad "the program's own dialog appears"; return; }
  local pid=$STARTED_PID
  ok "the program's own dialog appears"
  expect_has "it names the Windows needed" "$(probe_text Error)" \
    "Windows 10 version 1903 (May 2019 Update) or later is needed"
  expect_has "it names the missing library" "$(probe_text Error)" "icu.dll"
  expect_eq "no Tarnwick window exists behind it" \
    "$(wine "$probe" text Tarnwick >/dev/null 2>&1; echo $?)" 1
  [[ -n ${TARNWICK_WINE_SCREENSHOTS:-} ]] &&
    import -window root "$TARNWICK_WINE_SCREENSHOTS/no-icu.png" 2>/dev/null
  activate "$dialog"
  xdotool key --clearmodifiers Return
  exit_status "$pid"
  expect_eq "Enter ends the program with status 101" "$EXIT_STATUS" 101
  expect_has "standard error carries the same text" "$(cat "$work/no_icu.err")" \
    "Tarnwick desktop cannot start: Windows 10 version 1903 (May 2019 Update) or later is needed"
}

# Windows of the real application on the win32 backend: sizes, minimum, topmost, close rules.
case_smoke_windows() {
  local main
  start_until_window main Tarnwick "$work/windows.out" "$work/windows.err" wine "$smoke" run ||
    { bad "the main window appears"; return; }
  local pid=$STARTED_PID
  ok "the main window appears"
  expect_eq "main inner size" "$(inner_size "$main")" "1440x900"
  expect_eq "main keeps its minimum inner size when made smaller" \
    "$(wine "$probe" resize Tarnwick 400 300 2>/dev/null | tr -d '\r')" "1024x700"
  expect_eq "the data folder exists under LocalAppData" \
    "$(test -d "$(local_app_data)/com.tarnwick.desktop" && echo yes)" yes
  expect_has "the web view is given that folder" "$(cat "$work/windows.out")" \
    'AppData\Local\com.tarnwick.desktop'
  # The tray menu's second item opens the mini window.
  choose_tray_item left 2
  local mini
  if ! until_window mini "鷺影 迷你看盤"; then bad "the mini window appears"; kill "$pid"; return; fi
  ok "the mini window appears"
  expect_eq "mini inner size" "$(inner_size "$mini")" "320x600"
  expect_has "mini stays on top" "$(xprop -id "$mini" _NET_WM_STATE)" "_NET_WM_STATE_ABOVE"
  local hints
  hints=$(xprop -id "$mini" WM_NORMAL_HINTS)
  expect_has "mini has a fixed size (minimum)" "$hints" "minimum size: 320 by 600"
  expect_has "mini has a fixed size (maximum)" "$hints" "maximum size: 320 by 600"
  wait_for grep -q "page mini listens: status 200" "$work/windows.out"
  expect_has "the mini page listens for close requests" "$(cat "$work/windows.out")" \
    "page mini listens: status 200"
  # A close request the page keeps: the window stays. The probe's question goes through the
  # window's own thread, so it is answered only after that thread has dealt with the request.
  activate "$mini"; xdotool key --clearmodifiers alt+F4
  wait_for grep -q "page mini heard close-requested 1" "$work/windows.out"
  expect_has "the page hears the close request" "$(cat "$work/windows.out")" "page mini heard close-requested 1"
  expect_has "the page keeps the mini window" "$(probe_text "鷺影 迷你看盤")" "TarnwickWindow|鷺影 迷你看盤"
  expect_eq "the mini window stays shown" "$(window_id "鷺影 迷你看盤")" "$mini"
  # A close request nobody keeps: the main window goes, the program stays.
  activate "$main"; xdotool key --clearmodifiers alt+F4
  wait_for no_window Tarnwick
  expect_eq "the main window closes" "$(window_id Tarnwick)" ""
  expect_eq "the program goes on with the mini window" "$(kill -0 "$pid" 2>/dev/null && echo running)" running
  expect_eq "the mini window is still shown" "$(window_id "鷺影 迷你看盤")" "$mini"
  # The page lets the mini window go the second time: the last window gone ends the program.
  activate "$mini"; xdotool key --clearmodifiers alt+F4
  exit_status "$pid"
  expect_eq "the last window closed ends the program with status 0" "$EXIT_STATUS" 0
}

# The tray icon's items: open, mini, quit.
case_smoke_tray() {
  wine "$smoke" run >"$work/tray.out" 2>"$work/tray.err" &
  local pid=$!
  wait_for grep -q ready "$work/tray.out" || { bad "the program is ready"; kill "$pid"; return; }
  expect_has "the tray icon has the tooltip and three items" "$(cat "$work/tray.out")" \
    "tray tooltip 鷺影 台股到價提醒 items 3"
  local main
  until_window main Tarnwick
  # "mini" opens the mini window, which takes the focus.
  choose_tray_item right 2
  wait_for window_id "鷺影 迷你看盤" && ok "mini opens the mini window" || bad "mini opens the mini window"
  wait_for foreground_is "鷺影 迷你看盤"
  expect_eq "the mini window has the focus" "$(foreground_title)" "鷺影 迷你看盤"
  # "open" brings the main window to the front. Wine 8 makes the window the foreground window,
  # but its X driver never asks the window manager to activate a window that is already mapped
  # (it sends no _NET_ACTIVE_WINDOW request; only newly mapped windows get the X focus), so the
  # window manager's active window stays the mini window. The case therefore reads the foreground
  # window as Windows has it, which only our SetForegroundWindow call can have moved there (the
  # tray menu took the foreground for its hidden window first), and checks the window is shown.
  choose_tray_item left 1
  wait_for foreground_is Tarnwick
  expect_eq "open makes the main window the foreground window" "$(foreground_title)" Tarnwick
  expect_eq "the main window is shown" "$(window_id Tarnwick)" "$main"
  # "quit" ends the program with its windows open.
  choose_tray_item left 3
  exit_status "$pid"
  expect_eq "quit ends the program with status 0" "$EXIT_STATUS" 0
}

# A start-up failure is shown in a dialog, and Enter ends the program with 101.
case_smoke_setup_failure() {
  local dialog
  start_until_window dialog Error "$work/failure.out" "$work/failure.err" wine "$smoke" setup-fails ||
    { bad "the failure dialog appears"; return; }
  local pid=$STARTED_PID
  ok "the failure dialog appears"
  expect_has "it shows the failure text" "$(probe_text Error)" \
    "Failed to setup app: error encountered during setup hook: the smoke's setup hook fails on purpose"
  activate "$dialog"
  xdotool key --clearmodifiers Return
  exit_status "$pid"
  expect_eq "Enter ends the program with status 101" "$EXIT_STATUS" 101
}

# ShellExecuteExW hands a link with blanks, quotation marks and & to a program as one argument.
case_launcher() {
  local link='https://example.test/a b?q="x y"&r=1&s=\"'
  local argv_file=$work/argv.txt
  TARNWICK_ARGV_FILE=$(winepath -w "$argv_file" 2>/dev/null) \
    wine "$smoke" launch "$(winepath -w "$recorder" 2>/dev/null)" "$link" >"$work/launch.out" 2>&1
  expect_has "the shell accepts the request" "$(cat "$work/launch.out")" "launch ok"
  wait_for test -s "$argv_file"
  expect_eq "the program receives exactly one argument, unchanged" \
    "$(tr -d '\r' <"$argv_file" 2>/dev/null)" "count 1
arg $link"
  # With no mask flags the shell first shows the failure in a message box of its own; OK closes
  # it and the call then fails.
  wine "$smoke" launch "no-such-program-here" "https://example.test/" >"$work/launch2.out" 2>&1 &
  local launch=$! dialog
  if until_window dialog Error; then
    activate "$dialog"
    xdotool key --clearmodifiers Return
  fi
  exit_status "$launch"
  expect_has "a missing program fails with the system's text and code" \
    "$(cat "$work/launch2.out")" "(os error 2)"
}

# The menu bar's shortcuts, pressed on the keyboard of the X server: each reaches the window's
# menu handler as its item; a disabled item, an item of a disabled submenu and a Super shortcut
# (Windows keeps those) report nothing; a new menu bar brings its own shortcuts.
case_accelerators() {
  local out=$work/accelerators.out
  local window
  start_until_window window Accelerators "$out" "$work/accelerators.err" wine "$accelerator_window" ||
    { bad "the window appears"; return; }
  local pid=$STARTED_PID
  reported() { tr -d '\r' <"$out" | grep -c "^menu item $1\$"; }
  more_reported() { (($(reported "$1") > $2)); }
  # press KEY ID: the key, then waits until the item has been reported once more.
  press() {
    local before
    before=$(reported "$2")
    activate "$window"
    xdotool key --clearmodifiers "$1"
    if wait_for more_reported "$2" "$before"; then ok "$1 chooses $2"; else bad "$1 chooses $2"; fi
  }
  press ctrl+o open
  press ctrl+shift+s save
  press ctrl+k check
  # Nothing may answer these; the F5 that follows shows they have been read.
  activate "$window"
  xdotool key --clearmodifiers ctrl+d ctrl+x super+w
  press F5 swap
  expect_has "the new menu bar is set" "$(cat "$out")" "swapped: ok"
  press ctrl+o second-open
  activate "$window"
  xdotool key --clearmodifiers ctrl+shift+s
  press ctrl+q quit
  exit_status "$pid"
  expect_eq "quit ends the program with status 0" "$EXIT_STATUS" 0
  expect_eq "the items reported, in order" "$(grep '^menu item' "$out" | tr -d '\r' | tr '\n' ' ')" \
    "menu item open menu item save menu item check menu item swap menu item second-open menu item quit "
}

# The end of the session: the program allows it and, told it ends, ends in order before it
# answers (Windows may end the process from then on): its windows and tray icon are gone by the
# time the answer arrives, and it ends with status 0. A window of the main thread told the same
# hands the request on without waiting.
case_session_end() {
  wine "$smoke" run >"$work/session.out" 2>"$work/session.err" &
  local pid=$!
  wait_for grep -q ready "$work/session.out" || { bad "the program is ready"; kill "$pid"; return; }
  local answers
  answers=$(wine "$probe" endsession 2>/dev/null | tr -d '\r')
  expect_has "the program allows the session to end" "$answers" "query answered yes: 1"
  expect_has "it answers the end" "$answers" "end answered yes"
  expect_has "it has ended in order before it answers" "$answers" "left: tray no, windows no"
  exit_status "$pid"
  expect_eq "it ends with status 0" "$EXIT_STATUS" 0

  wine "$smoke" run >"$work/session2.out" 2>"$work/session2.err" &
  pid=$!
  wait_for grep -q ready "$work/session2.out" || { bad "the program is ready again"; kill "$pid"; return; }
  wait_for window_id Tarnwick
  answers=$(wine "$probe" endsession Tarnwick 2>/dev/null | tr -d '\r')
  expect_has "the main window answers the end" "$answers" "end answered yes"
  exit_status "$pid"
  expect_eq "told through the main window, it ends with status 0" "$EXIT_STATUS" 0
}

# Cases kept in files of their own (cases/NAME.sh defines case_NAME).
for file in "$here"/cases/*.sh; do
  # shellcheck source=/dev/null
  source "$file"
done

passed=0
failed_cases=0
for name in "${cases[@]}"; do
  echo "=== $name"
  failures=0
  started=$(date +%s)
  "case_$name"
  wineserver -k >/dev/null 2>&1; wineserver -w
  if ((failures == 0)); then
    passed=$((passed + 1))
    echo "=== $name passed ($(($(date +%s) - started)) s)"
  else
    failed_cases=$((failed_cases + 1))
    echo "=== $name FAILED ($(($(date +%s) - started)) s)"
  fi
done
echo "$passed passed, $failed_cases failed"
((failed_cases == 0))
