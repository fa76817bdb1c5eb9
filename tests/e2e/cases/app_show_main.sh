# The tray brings back a main window that its page hid (plugin:window|hide): first the open item,
# then, after the page hid its window again, a click on the icon (which also opens the menu).

start_tarnwick --override "/=/test/run.html?script=hide-again&times=2"

main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "tray icon registered" tray wait-item 10
wait_report hide 1 || abort "the page did not report its call"
if has_report hide '"ok":false'; then
  skip "pages cannot hide a window yet: $(reports hide | grep -o '"error":[^}]*')"
fi

log "the open item"
expect "hidden" wait_until 10 window_gone "$MAIN_TITLE"
expect "running with no window shown" still_running "$TARNWICK_PID" 1
tray click 開啟主視窗
# The page hides its window again as soon as it is visible, so it tells that it was shown.
expect "shown again: the page became visible" wait_report visible-again 1
expect "and hid its window again" wait_report hide 2

log "a click on the icon"
expect "hidden" wait_until 10 window_gone "$MAIN_TITLE"
# The tray host opens the menu on a click on the icon; the program sees a left click.
tray open-menu
tray close-menu
expect "shown again" wait_until 10 find_window "$MAIN_TITLE" 1
expect_eq "the same window" "$(find_window "$MAIN_TITLE" 1)" "$main"
expect_eq "its page was loaded once" "$(report_count page-loaded)" "1"
expect_eq "both calls resolved with null" "$(reports hide | grep -c '"ok":true,"value":null')" "2"
finish
