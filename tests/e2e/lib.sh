# Helpers for the end-to-end cases; run_e2e.sh loads this file before each case.
#
# A case is a bash script in cases/. It starts programs with start_program, looks at them from
# outside (windows through xdotool/xwininfo/xprop, the tray through tray_host, notifications,
# the stand-in's reports) and states what it expects with expect/expect_eq; each of those prints
# "ok" or "FAIL" and the case goes on. The case's last line should be `finish`, which exits 1
# when anything failed. `skip "why"` ends it as skipped. Programs started here are stopped when
# the case ends.
#
# The environment: DISPLAY and the session bus are set; HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR,
# XDG_CACHE_HOME and XDG_CONFIG_HOME are short private folders of this case (under /tmp, not
# under the build tree, and gone after the run); E2E_CASE_DIR is where artefacts go; E2E_BUILD_DIR and
# E2E_SOURCE_DIR are the build and source trees; E2E_NOTIFICATIONS is the file in which the
# notification server writes one JSON line per notification.

# shellcheck source=../lib/processes.sh
source "$E2E_SOURCE_DIR/tests/lib/processes.sh"

E2E_FAILURES=0
E2E_PIDS=()
E2E_TRAY_HOST="$E2E_BUILD_DIR/tests/e2e/tarnwick_tray_host"

e2e_stop_programs() {
  stop_processes "${E2E_PIDS[@]}"
}
trap e2e_stop_programs EXIT

log() { echo "--- $*"; }

# ---- outcomes ---------------------------------------------------------------------------------

# expect DESCRIPTION COMMAND...: the command succeeds.
expect() {
  local description=$1
  shift
  if "$@"; then
    echo "ok   $description"
  else
    echo "FAIL $description"
    ((E2E_FAILURES++))
  fi
}

# expect_not DESCRIPTION COMMAND...: the command fails.
expect_not() {
  local description=$1
  shift
  if ! "$@"; then
    echo "ok   $description"
  else
    echo "FAIL $description"
    ((E2E_FAILURES++))
  fi
}

# expect_eq DESCRIPTION ACTUAL EXPECTED
expect_eq() {
  if [[ "$2" == "$3" ]]; then
    echo "ok   $1"
  else
    echo "FAIL $1: got '$2', expected '$3'"
    ((E2E_FAILURES++))
  fi
}

# Ends the case: passed when no expectation failed.
finish() {
  if ((E2E_FAILURES > 0)); then
    echo "$E2E_FAILURES expectation(s) failed"
    exit 1
  fi
  exit 0
}

# Ends the case as skipped, saying why.
skip() {
  echo "skipped: $*"
  exit 77
}

# Ends the case at once as failed.
abort() {
  echo "FAIL $*"
  exit 1
}

# ---- waiting ----------------------------------------------------------------------------------

# wait_until SECONDS COMMAND...: runs the command every tenth of a second until it succeeds.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  while ! "$@" >/dev/null 2>&1; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

# wait_for_line FILE REGEX [SECONDS]: waits until a line of FILE matches (grep -E).
wait_for_line() {
  wait_until "${3:-20}" grep -qE -- "$2" "$1"
}

# ---- programs ---------------------------------------------------------------------------------

# start_program NAME COMMAND...: starts the command in the background with its output in
# $E2E_CASE_DIR/NAME.out and NAME.err; sets PROGRAM_PID. Stopped when the case ends.
start_program() {
  local name=$1
  shift
  "$@" >"$E2E_CASE_DIR/$name.out" 2>"$E2E_CASE_DIR/$name.err" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

# wait_exit PID [SECONDS]: waits for a program of start_program to end and sets EXIT_STATUS to
# its exit status, or to "running" (returning 1) when it still runs after SECONDS. Not in $(...):
# only this shell can collect the status of its children.
wait_exit() {
  local deadline=$((SECONDS + ${2:-20}))
  while kill -0 "$1" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
      EXIT_STATUS=running
      return 1
    fi
    sleep 0.1
  done
  wait "$1"
  EXIT_STATUS=$?
}

# start_standin [ARGS...]: starts the stand-in service on $E2E_STANDIN_PORT (0: any port) and
# sets STANDIN_URL ("http://127.0.0.1:PORT") and STANDIN_PID. Skips the case when it is not built.
start_standin() {
  local binary="$E2E_BUILD_DIR/examples/service/tarnwick_standin"
  [[ -x "$binary" ]] || skip "the stand-in service is not built"
  start_program standin "$binary" --port "${E2E_STANDIN_PORT:-0}" "$@"
  STANDIN_PID=$PROGRAM_PID
  wait_for_line "$E2E_CASE_DIR/standin.out" 'serving .* on http://' 10 ||
    abort "the stand-in service did not start: $(cat "$E2E_CASE_DIR/standin.err")"
  STANDIN_URL=$(grep -oE 'http://[^ ]+' "$E2E_CASE_DIR/standin.out" | head -n 1)
  STANDIN_URL=${STANDIN_URL%/}
}

# standin_reports [KIND]: the reports the test pages sent, as the stand-in lists them (JSON).
standin_reports() {
  curl -s "$STANDIN_URL/__reports${1:+?kind=$1}"
}

# ---- windows ----------------------------------------------------------------------------------

# find_window TITLE_REGEX [SECONDS]: prints the id of the first visible window whose title
# matches; fails when none appears in time.
find_window() {
  local deadline=$((SECONDS + ${2:-20})) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# window_count TITLE_REGEX: how many visible windows have a matching title.
window_count() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l
}

# window_size WID: "WIDTHxHEIGHT" of the client area.
window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# window_position WID: "X,Y" of the client area's top-left corner on the screen.
window_position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           END {print x "," y}'
}

# window_title WID: the window's UTF-8 title.
window_title() {
  xprop -id "$1" _NET_WM_NAME | sed -E 's/^[^=]*= "(.*)"$/\1/'
}

# window_states WID: the _NET_WM_STATE atoms without their prefix, e.g. "ABOVE HIDDEN".
window_states() {
  xprop -id "$1" _NET_WM_STATE | sed -E 's/^[^=]*= ?//; s/_NET_WM_STATE_//g; s/,//g'
}

# window_has_state WID STATE: e.g. window_has_state "$wid" ABOVE
window_has_state() {
  [[ " $(window_states "$1") " == *" $2 "* ]]
}

# window_is_resizable WID: the window manager may change its size (min and max size differ).
window_is_resizable() {
  local hints
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  local min max
  min=$(sed -nE 's/.*program specified minimum size: ([0-9]+ by [0-9]+).*/\1/p' <<<"$hints")
  max=$(sed -nE 's/.*program specified maximum size: ([0-9]+ by [0-9]+).*/\1/p' <<<"$hints")
  [[ -z "$min" || -z "$max" || "$min" != "$max" ]]
}

# window_painted WID: the window shows more than one or two colours (a web view that has not
# painted yet is one flat colour).
window_painted() {
  local colours
  colours=$(import -window "$1" png:- 2>/dev/null | identify -format '%k' - 2>/dev/null)
  [[ -n "$colours" ]] && ((colours > 2))
}

# press_keys WID KEY...: gives the window the focus and types each key (xdotool names, e.g. F5,
# ctrl+r, ctrl+shift+r) into it as the keyboard would.
press_keys() {
  local wid=$1
  shift
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  local key
  for key in "$@"; do xdotool key --clearmodifiers "$key"; done
}

# active_window: the id of the window that has the focus.
active_window() {
  xdotool getactivewindow 2>/dev/null
}

# close_window WID: asks the window to close, as its close button does.
close_window() {
  "$E2E_BUILD_DIR/tests/e2e/tarnwick_close_window" "$1"
}

# screenshot NAME: the whole screen as $E2E_CASE_DIR/NAME.png.
screenshot() {
  import -window root "$E2E_CASE_DIR/$1.png" 2>/dev/null
}

# ---- tray and notifications -------------------------------------------------------------------

# tray COMMAND [ARGS]: the stand-in tray host's client commands (see tray_host.c): items,
# wait-item, props, menu, click LABEL, open-menu, close-menu, activate, secondary-activate.
tray() {
  "$E2E_TRAY_HOST" "$@"
}

# tray_is_empty: no tray item is registered.
tray_is_empty() {
  [[ -z "$(tray items)" ]]
}

# tray_labels: the tray menu's labels, one a line.
tray_labels() {
  tray menu | cut -f 2
}

# tray_property NAME: one property of the tray item (Title, IconName, ...).
tray_property() {
  tray props | sed -n "s/^$1=//p"
}

# notification_count: how many notifications were shown in this case.
notification_count() {
  wc -l <"$E2E_NOTIFICATIONS"
}

# ---- the program ------------------------------------------------------------------------------

# E2E_PROGRAM, when set, is another build of the program to run (the sanitizer build of the leak
# run, tests/e2e/run_leak_check.sh); the stand-in and the helpers stay those of E2E_BUILD_DIR.
TARNWICK_BINARY="${E2E_PROGRAM:-$E2E_BUILD_DIR/src/tarnwick}"
MAIN_TITLE='^Tarnwick$'
MINI_TITLE='^鷺影 迷你看盤$'

# start_tarnwick [STAND-IN ARGS...]: starts the stand-in on the port that the program is built to
# load (with --log and the given arguments, e.g. "--override /=/test/run.html?script=labels"),
# then the program itself; sets TARNWICK_PID. Skips the case when the program is not built or is
# built for an origin that is not a loopback stand-in.
start_tarnwick() {
  skip_unless_runnable
  start_standin --log "$@"
  start_program tarnwick "$TARNWICK_BINARY"
  TARNWICK_PID=$PROGRAM_PID
}

# skip_unless_runnable: skips the case when the program is not built or is built for an origin
# that is not a loopback stand-in (nothing here could answer it).
skip_unless_runnable() {
  [[ -x "$TARNWICK_BINARY" ]] || skip "the program is not built"
  ((E2E_STANDIN_PORT != 0)) ||
    skip "the program loads a service origin that is not a loopback stand-in (TARNWICK_SERVICE_ORIGIN)"
}

# case_processes PATTERN: the processes of this case (they have its private XDG_RUNTIME_DIR)
# whose command line matches the pgrep -f PATTERN, one pid a line; another run on the machine
# may run the same programs meanwhile.
case_processes() {
  local pid
  for pid in $(pgrep -f -- "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
      echo "$pid"
  done
}

# gone PID: the process has ended.
gone() {
  ! kill -0 "$1" 2>/dev/null
}

# still_running PID SECONDS: the program is still running after SECONDS.
still_running() {
  sleep "$2"
  kill -0 "$1" 2>/dev/null
}

# served PATH: the stand-in answered a GET of this path with 200 (it logs each request).
served() {
  grep -qx "GET $1 200" "$E2E_CASE_DIR/standin.err"
}

# reports KIND: the reports of this kind that the test pages sent, one compact JSON object a line
# (the stand-in prints each report it stores as one line).
reports() {
  grep -F "\"kind\":\"$1\"" "$E2E_CASE_DIR/standin.out"
}

# report_count KIND
report_count() {
  reports "$1" | wc -l
}

# has_report KIND TEXT...: some report of this kind contains every TEXT (fixed strings).
has_report() {
  local kind=$1 lines
  shift
  lines=$(reports "$kind") || return 1
  local text
  for text in "$@"; do
    lines=$(grep -F -- "$text" <<<"$lines") || return 1
  done
}

# wait_report KIND COUNT [SECONDS]: waits until at least COUNT reports of this kind arrived.
wait_report() {
  wait_until "${3:-20}" has_reports "$1" "$2"
}

# has_reports KIND COUNT: at least COUNT reports of this kind arrived.
has_reports() {
  (($(report_count "$1") >= $2))
}

# window_min_size WID: "WIDTHxHEIGHT" of the program-specified minimum size, empty when none.
window_min_size() {
  xprop -id "$1" WM_NORMAL_HINTS |
    sed -nE 's/.*program specified minimum size: ([0-9]+) by ([0-9]+).*/\1x\2/p'
}

# window_gone TITLE_REGEX: no visible window has a matching title.
window_gone() {
  (($(window_count "$1") == 0))
}

# tray_menu_picture NAME: draws the tray menu as the tray host reads it (the icon and the labels)
# into $E2E_CASE_DIR/NAME.png, and writes the listing to NAME.txt. A tray host draws the menu
# itself, so this picture is the program's side of it: icon, labels, order, enabled flags.
tray_menu_picture() {
  local listing="$E2E_CASE_DIR/$1.txt" icon font
  tray menu >"$listing" || return 1
  icon="$(tray_property IconThemePath)/$(tray_property IconName).png"
  font=$(fc-match -f '%{file}' 'Noto Sans CJK TC:lang=zh-tw' 2>/dev/null)
  local args=(-background white -pointsize 18)
  [[ -n "$font" ]] && args+=(-font "$font")
  local label_args=() id label enabled
  while IFS=$'\t' read -r id label enabled; do
    if [[ "$enabled" == enabled ]]; then label_args+=(-fill black); else label_args+=(-fill gray); fi
    label_args+=("label:  $label  ")
  done <"$listing"
  convert "${args[@]}" "${label_args[@]}" -append -bordercolor '#888888' -border 1 \
    \( "$icon" -resize 32x32 -bordercolor white -border 4 \) +swap -gravity north +append \
    "$E2E_CASE_DIR/$1.png"
}

# ---- the end of the program -------------------------------------------------------------------

# runtime_folder: the program's private folder (tarnwick-XXXXXX), where its tray icon files are:
# the tray host reads it as the item's icon theme path.
runtime_folder() {
  tray_property IconThemePath
}

# has_runtime_folder: the program's private folder exists.
has_runtime_folder() {
  [[ -d $(runtime_folder) ]]
}

# expect_runtime_folder: expects the running program's private folder to appear and sets
# RUNTIME_FOLDER to it; to a path that does not exist when none appeared, so that a later check
# that the folder is gone does not pass on an empty name.
expect_runtime_folder() {
  expect "the runtime folder exists" wait_until 10 has_runtime_folder
  RUNTIME_FOLDER=$(runtime_folder)
  [[ -n $RUNTIME_FOLDER ]] || RUNTIME_FOLDER="$XDG_RUNTIME_DIR/tarnwick-not-found"
}

# expect_ends_on_signal SIGNAL PID SECONDS DESCRIPTION: sends the signal (TERM, INT, ...) to a
# program of start_program and expects it to end within SECONDS with status 0.
expect_ends_on_signal() {
  kill -s "$1" "$2"
  wait_exit "$2" "$3"
  expect_eq "$4" "$EXIT_STATUS" "0"
}

# expect_tidy_end LABEL: after the program ended: its windows are gone, its tray icon is gone
# (within 5 s) and its private folder (expect_runtime_folder) was removed; each expectation's
# description begins with LABEL.
expect_tidy_end() {
  expect "$1windows gone" window_gone "$MAIN_TITLE|$MINI_TITLE"
  expect "$1tray icon gone" wait_until 5 tray_is_empty
  expect "$1runtime folder removed" test ! -e "$RUNTIME_FOLDER"
}
