# The session ends: SIGTERM, SIGINT or SIGHUP end the program as the tray's 結束 does: windows
# closed, tray icon removed, its runtime folder removed, exit status 0.
#
# This case runs with the accessibility bus on (the other cases turn it off for speed), as a
# user of assistive technology runs the program: it must start, show its pages and end cleanly
# with it too.
unset NO_AT_BRIDGE GTK_A11Y

for signal in TERM INT HUP; do
  log "SIG$signal"
  start_tarnwick
  pid=$TARNWICK_PID
  main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
  expect "tray icon registered" tray wait-item 10
  if [[ $signal == TERM ]]; then
    expect "the accessibility bus runs" dbus-send --session --print-reply --dest=org.a11y.Bus \
      /org/a11y/bus org.a11y.Bus.GetAddress
    expect "the main page painted" wait_until 30 window_painted "$main"
    # The pictures of the two windows in the README (docs/images) come from here.
    sleep 2
    import -window "$main" "$E2E_CASE_DIR/main-window.png" 2>/dev/null
    tray click 迷你看盤視窗
    mini=$(find_window "$MINI_TITLE" 20)
    expect "mini window open" test -n "$mini"
    if [[ -n "$mini" ]]; then
      expect "the mini page painted" wait_until 30 window_painted "$mini"
      sleep 2
      import -window "$mini" "$E2E_CASE_DIR/mini-window.png" 2>/dev/null
    fi
  fi
  expect_runtime_folder
  expect_ends_on_signal "$signal" "$pid" 15 "SIG$signal: ended with 0"
  expect_tidy_end "SIG$signal: "
  kill "$STANDIN_PID" 2>/dev/null
  wait "$STANDIN_PID" 2>/dev/null
  mv "$E2E_CASE_DIR/tarnwick.err" "$E2E_CASE_DIR/tarnwick.$signal.err"
  mv "$E2E_CASE_DIR/standin.err" "$E2E_CASE_DIR/standin.$signal.err"
done
finish
