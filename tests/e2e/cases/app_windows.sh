# The real program against the stand-in: the main window as configured, the tray icon and its
# menu, the mini window opened from the tray menu (once, however often it is chosen), and the end
# of the program when the last of its windows is closed.

start_tarnwick

log "main window"
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect_eq "title" "$(window_title "$main")" "Tarnwick"
expect_eq "inner size" "$(window_size "$main")" "1440x900"
expect_eq "minimum size" "$(window_min_size "$main")" "1024x700"
expect "resizable" window_is_resizable "$main"
expect_not "not kept above" window_has_state "$main" ABOVE
expect "shows the service's root page" wait_until 20 served /
expect "page painted" wait_until 40 window_painted "$main"
sleep 1
screenshot main

log "tray"
expect "icon registered" tray wait-item 10
expect_eq "menu" "$(tray menu | cut -f 2,3 | paste -sd '|')" \
  "開啟主視窗	enabled|迷你看盤視窗	enabled|結束	enabled"
expect_eq "tooltip" "$(tray_property Title)" "鷺影 台股到價提醒"
expect "icon image" test -s "$(tray_property IconThemePath)/$(tray_property IconName).png"
expect "menu drawn" tray_menu_picture tray_menu
expect "opening the menu is harmless" tray open-menu
tray close-menu

log "mini window from the tray"
expect_eq "no mini window yet" "$(window_count "$MINI_TITLE")" "0"
tray click 迷你看盤視窗
mini=$(find_window "$MINI_TITLE" 20) || abort "the mini window did not appear"
expect_eq "title" "$(window_title "$mini")" "鷺影 迷你看盤"
expect_eq "inner size" "$(window_size "$mini")" "320x600"
expect_not "fixed size" window_is_resizable "$mini"
expect "kept above" wait_until 5 window_has_state "$mini" ABOVE
expect "shows /mini" wait_until 20 served /mini
expect "page painted" wait_until 20 window_painted "$mini"
sleep 1
screenshot mini

log "the mini item again"
tray click 迷你看盤視窗
sleep 2
expect_eq "still one mini window" "$(window_count "$MINI_TITLE")" "1"
expect_eq "its page was not loaded again" "$(grep -cx 'GET /mini 200' "$E2E_CASE_DIR/standin.err")" "1"
expect "it still has the focus" test "$(active_window)" = "$mini"

log "closing"
close_window "$main"
expect "main window gone" wait_until 10 window_gone "$MAIN_TITLE"
expect "running while the mini window is open" still_running "$TARNWICK_PID" 2
tray click 開啟主視窗
again=$(find_window "$MAIN_TITLE" 30) || abort "the open item did not make the closed main window again"
expect "the open item made main again, focused" wait_until 10 bash -c "[[ \$(xdotool getactivewindow) == $again ]]"
close_window "$again"
expect "main window gone again" wait_until 10 window_gone "$MAIN_TITLE"
close_window "$mini"
wait_exit "$TARNWICK_PID" 15
expect_eq "ended with 0 after the last window closed" "$EXIT_STATUS" "0"
expect "tray icon gone" wait_until 5 tray_is_empty
finish
