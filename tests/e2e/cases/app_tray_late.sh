# The tray host arrives after the program (a panel that starts late, or restarts): the program
# starts without one, and its icon is picked up once the host is there, without a GLib or GTK
# warning on the way (the runner fails a case whose program prints one).

kill "$E2E_TRAY_HOST_PID" 2>/dev/null
expect "no tray host" wait_until 10 bash -c "! kill -0 $E2E_TRAY_HOST_PID"
start_tarnwick
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the main page painted" wait_until 30 window_painted "$main"
sleep 2

log "the tray host starts"
start_program tray_host_late "$E2E_TRAY_HOST" serve --notifications "$E2E_NOTIFICATIONS"
expect "the host is ready" wait_for_line "$E2E_CASE_DIR/tray_host_late.out" '^ready' 20
expect "tray icon registered" tray wait-item 20
expect_eq "its menu" "$(tray_labels | tr '\n' ' ')" "開啟主視窗 迷你看盤視窗 結束 "
tray click 結束
wait_exit "$TARNWICK_PID" 15
expect_eq "ended with 0" "$EXIT_STATUS" "0"
finish
