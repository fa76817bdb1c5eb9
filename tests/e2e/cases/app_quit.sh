# The tray's exit item ends the program with status 0 while both windows are open.

start_tarnwick
find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "tray icon registered" tray wait-item 10
tray click 迷你看盤視窗
expect "mini window open" wait_until 20 find_window "$MINI_TITLE" 1
tray click 結束
wait_exit "$TARNWICK_PID" 15
expect_eq "ended with 0" "$EXIT_STATUS" "0"
expect "windows gone" window_gone "$MAIN_TITLE|$MINI_TITLE"
expect "tray icon gone" wait_until 5 tray_is_empty
finish
