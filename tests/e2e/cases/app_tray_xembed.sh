# With an XEmbed tray instead of a StatusNotifierItem host (older panels), the tray icon library
# shows the icon as a small embedded window. The tray picks it up without a GLib or GTK warning
# from the program (the runner fails a case whose program prints one), and the program still
# ends cleanly.

tray_binary="$E2E_BUILD_DIR/tests/e2e/tarnwick_xembed_tray"
[[ -x "$tray_binary" ]] || skip "the XEmbed tray is not built"
kill "$E2E_TRAY_HOST_PID" 2>/dev/null
expect "no StatusNotifierItem host" wait_until 10 bash -c "! kill -0 $E2E_TRAY_HOST_PID"
start_program xembed_tray "$tray_binary"
wait_for_line "$E2E_CASE_DIR/xembed_tray.out" '^ready' 20 || abort "the XEmbed tray did not start"

start_tarnwick
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the tray embedded the icon" wait_for_line "$E2E_CASE_DIR/xembed_tray.out" '^docked' 20
expect "the main page painted" wait_until 30 window_painted "$main"
sleep 2
# The tray's area of the screen (the icon is another client's window inside it).
tray_window=$(find_window '^Tarnwick XEmbed tray$' 5)
xdotool windowactivate --sync "$tray_window" 2>/dev/null
sleep 1
import -window root -crop "$(window_size "$tray_window")+$(window_position "$tray_window" | tr , +)" \
  "$E2E_CASE_DIR/xembed-tray.png" 2>/dev/null
colours=$(identify -format '%k' "$E2E_CASE_DIR/xembed-tray.png" 2>/dev/null)
expect "the icon is drawn in the tray" test "${colours:-0}" -gt 2
kill -s TERM "$TARNWICK_PID"
wait_exit "$TARNWICK_PID" 15
expect_eq "ended with 0" "$EXIT_STATUS" "0"
finish
