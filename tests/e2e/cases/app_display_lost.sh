# The X display goes away under the program (its X server is killed): the program ends with
# status 0 and removes its runtime folder, and its web engine's processes end with it. The case
# runs the program on an X server of its own, so that the other cases keep theirs.

source "$E2E_SOURCE_DIR/tests/lib/xvfb.sh"
start_xvfb 200 240 "$E2E_CASE_DIR/xvfb.log" || abort "cannot start an X server of the case's own"
own_xvfb=$xvfb_pid
E2E_PIDS+=("$own_xvfb")
export DISPLAY=":$display_number"

all_gone() {
  local pid
  for pid in "$@"; do gone "$pid" || return 1; done
}

start_tarnwick
find_window "$MAIN_TITLE" 30 >/dev/null ||
  abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "tray icon registered" tray wait-item 10
expect_runtime_folder
# The web engine's processes (web, network) are the program's children.
engine=$(pgrep -P "$TARNWICK_PID" | tr '\n' ' ')
expect "the web engine's processes run" test -n "$engine"

kill -s KILL "$own_xvfb"
wait "$own_xvfb" 2>/dev/null
wait_exit "$TARNWICK_PID" 20
expect_eq "ended with 0" "$EXIT_STATUS" "0"
expect "runtime folder removed" test ! -e "$RUNTIME_FOLDER"
expect_eq "no runtime folder left" \
  "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'tarnwick-??????' 2>/dev/null)" ""
# shellcheck disable=SC2086
expect "the web engine's processes ended" wait_until 20 all_gone $engine
expect "tray icon gone" wait_until 10 tray_is_empty
finish
