# scripts/run started again while an earlier scripts/run still runs: it finds the port taken by
# that run's own stand-in, which is no other program, and starts the program again, which brings
# the running copy's main window forward and ends with 0. No "in use by another program"
# message, no second window, no second tray icon, no second stand-in. scripts/run runs on the
# built folder of this test run (TARNWICK_RUN_BUILD_DIR).

skip_unless_runnable
export TARNWICK_RUN_BUILD_DIR=$E2E_BUILD_DIR TARNWICK_STANDIN_PORT=$E2E_STANDIN_PORT
build=$(cd "$E2E_BUILD_DIR" && pwd -P)

# main_is_forward WID: shown, not minimised, and holding the focus.
main_is_forward() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
    ! window_has_state "$1" HIDDEN && [[ "$(active_window)" == "$1" ]]
}
standins() { case_processes "^$build/examples/service/tarnwick_standin " | wc -l; }

start_program first "$E2E_SOURCE_DIR/scripts/run"
first=$PROGRAM_PID
main=$(find_window "$MAIN_TITLE" 60) ||
  abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/first.err")"
expect "tray icon registered" tray wait-item 10
program=$(pgrep -P "$first" -x tarnwick)

for round in 1 2; do
  log "minimised, then scripts/run again ($round)"
  xdotool windowminimize "$main"
  expect "minimised" wait_until 10 window_has_state "$main" HIDDEN
  start_program "again$round" "$E2E_SOURCE_DIR/scripts/run"
  wait_exit "$PROGRAM_PID" 30
  expect_eq "the second scripts/run ends with status 0" "$EXIT_STATUS" "0"
  expect "it says the program already runs" \
    grep -q "the program already runs with its stand-in" "$E2E_CASE_DIR/again$round.out"
  expect_not "it does not call the port taken" grep -q "in use by another program" \
    "$E2E_CASE_DIR/again$round.err"
  expect "the main window is restored and focused" wait_until 10 main_is_forward "$main"
  expect_eq "one main window" "$(window_count "$MAIN_TITLE")" "1"
  expect_eq "one tray icon" "$(tray items | wc -l)" "1"
  expect_eq "one stand-in" "$(standins)" "1"
  expect "the first copy still runs" kill -0 "$program"
done

log "the first scripts/run still ends the program"
kill -s TERM "$first"
wait_exit "$first" 20
expect_eq "the first scripts/run ends with 0" "$EXIT_STATUS" "0"
expect_eq "no stand-in left" "$(standins)" "0"
finish
