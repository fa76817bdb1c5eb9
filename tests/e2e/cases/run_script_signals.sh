# scripts/run passes SIGTERM, SIGINT and SIGHUP on to the program: the program ends as the tray's
# 結束 does, scripts/run ends with its status 0, and nothing of the run is left: no program, no
# stand-in, no runtime folder, no stand-in pid file. scripts/run runs on the built folder of this
# test run (TARNWICK_RUN_BUILD_DIR), so it installs and builds nothing.

skip_unless_runnable
export TARNWICK_RUN_BUILD_DIR=$E2E_BUILD_DIR TARNWICK_STANDIN_PORT=$E2E_STANDIN_PORT
build=$(cd "$E2E_BUILD_DIR" && pwd -P)

# The runtime folders of the program left in the places it makes them.
left_folders() {
  find "$XDG_RUNTIME_DIR" /tmp -maxdepth 1 -name 'tarnwick-??????' -user "$(id -u)" \
    -newer "$E2E_CASE_DIR/case.started" 2>/dev/null
}
program_of() { pgrep -P "$1" -x tarnwick; }
: >"$E2E_CASE_DIR/case.started"

for signal in TERM INT HUP; do
  log "SIG$signal to scripts/run"
  # A background job of a script starts with SIGINT ignored, and bash cannot trap a signal it
  # was started ignoring; the default disposition is what a terminal's foreground job has.
  start_program "run.$signal" env --default-signal=INT,HUP,TERM "$E2E_SOURCE_DIR/scripts/run"
  run_pid=$PROGRAM_PID
  find_window "$MAIN_TITLE" 60 >/dev/null ||
    abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/run.$signal.err")"
  expect "tray icon registered" tray wait-item 10
  program=$(program_of "$run_pid")
  expect "the program runs as the script's child" test -n "$program"
  standin=$(cat "$build/standin.pid" 2>/dev/null)
  expect "the stand-in's pid is written" test -n "$standin"
  expect_runtime_folder

  expect_ends_on_signal "$signal" "$run_pid" 20 "SIG$signal: scripts/run ends with 0"
  [[ -n $program ]] && expect "SIG$signal: the program ended" gone "$program"
  [[ -n $standin ]] && expect "SIG$signal: the stand-in ended" wait_until 5 gone "$standin"
  expect_tidy_end "SIG$signal: "
  expect_eq "SIG$signal: no runtime folder left" "$(left_folders)" ""
  expect "SIG$signal: the instance socket removed" test ! -e "$XDG_RUNTIME_DIR/tarnwick/instance.sock"
  expect "SIG$signal: the stand-in's pid file removed" test ! -e "$build/standin.pid"
  expect_eq "SIG$signal: no program of the run left" \
    "$(case_processes "^$build/(src/tarnwick|examples/service/tarnwick_standin)")" ""
done
finish
