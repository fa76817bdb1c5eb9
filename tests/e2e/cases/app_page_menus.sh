# Menus and tray icons made by a page of the service, on the real program: a menu popped up in
# the page's window at a position the page gives, whose item, chosen with the mouse, reaches the
# page's handler; a tray icon that the tray host sees with the page's tooltip and whose menu
# item reaches the page too; and a menu bar on the window, which keeps the window's inner size
# and whose shortcut reaches its item's handler.

start_tarnwick --override "/=/test/run.html?script=page-menus"
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
wait_report popup-opened 1 30 || abort "the popup command did not answer: $(reports menu-step | tail -n 3)"

log "a menu popped up by the page"
expect "the popup command answered null" has_report popup-opened '"ok":true'
screenshot popup
# The menu's corner is at (50, 60) inside the window; its first item is just below it.
origin=$(window_position "$main")
xdotool mousemove $((${origin%,*} + 80)) $((${origin#*,} + 72))
sleep 0.2
xdotool click 1
expect "the item's handler heard its id" wait_until 10 has_report menu-chosen '"message":"e2e-pick"'
expect_eq "and no other item's" "$(report_count menu-chosen)" "1"

log "a tray icon made by the page"
expect "made" wait_report tray-made 1 20
# Tray items are named on the bus by the backend's own counter, never by the id a page chose:
# the program's own tray icon is the first, the page's the second.
export TRAY_HOST_ITEM=tarnwick_tray_2
expect "the tray host sees it" wait_until 10 tray props
expect_eq "with the page's tooltip" "$(tray_property Title)" "E2E tray tooltip"
expect_eq "and its menu" "$(tray_labels | paste -sd '|')" "E2E tray item"
tray click "E2E tray item"
expect "whose item reaches the page" wait_until 10 has_report menu-chosen '"message":"e2e-tray-pick"'
unset TRAY_HOST_ITEM

log "a menu bar set by the page"
size_before=$(window_size "$main")
expect "set" wait_report menu-bar-set 1 20
expect_eq "the window keeps its inner size" "$(window_size "$main")" "$size_before"
expect "which the window reports" has_report menu-bar-set \
  "\"innerSize\":{\"height\":${size_before#*x},\"width\":${size_before%x*}}"
screenshot menu-bar
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key ctrl+shift+k
expect "its shortcut reaches the item's handler" wait_until 10 has_report menu-chosen '"message":"e2e-accel"'

expect_eq "every command answered" "$(reports menu-step | grep -c '"ok":false')" "0"
expect_eq "no page error" "$(report_count page-error)$(report_count unhandled-rejection)" "00"
finish
