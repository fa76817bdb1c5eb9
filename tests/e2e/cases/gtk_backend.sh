# The gtk backend by itself, through tarnwick_gtk_smoke: a window the window manager keeps
# above others at the asked size and title, a web view whose page reaches the ipc endpoint and
# posts messages, script evaluation and painting, the tray icon as a tray host sees it and uses it, a
# notification, the launcher, and a close request from the window manager.

smoke="$E2E_BUILD_DIR/tests/e2e/tarnwick_gtk_smoke"
page_title="smoke page"
url=""
if [[ -x "$E2E_BUILD_DIR/examples/service/tarnwick_standin" ]]; then
  start_standin
  url="$STANDIN_URL/test/landed.html"
  page_title="Tarnwick test landing page"
fi
# The stand-in lists a report of this kind.
page_reported() {
  standin_reports | grep -q "\"$1\""
}

start_program smoke "$smoke" --artefacts "$E2E_CASE_DIR" --seconds 60 ${url:+--url "$url"}
smoke_pid=$PROGRAM_PID
out="$E2E_CASE_DIR/smoke.out"

log "window"
wid=$(find_window '^Tarnwick smoke') || abort "the smoke window did not appear"
expect_eq "inner size" "$(window_size "$wid")" "480x360"
expect_eq "title" "$(window_title "$wid")" "Tarnwick smoke 鷺影"
expect "kept above other windows" wait_until 5 window_has_state "$wid" ABOVE
expect_not "fixed size" window_is_resizable "$wid"

log "web view"
expect "page loaded" wait_for_line "$out" '^event load-finished'
expect "endpoint answered, answer posted back" wait_for_line "$out" '^check fetch-answer ok'
expect "script evaluated" wait_for_line "$out" "^event message eval $page_title\$"
if [[ -n "$url" ]]; then
  expect "request carries the page's origin" grep -qx "event origin $STANDIN_URL" "$out"
  expect "the page reported to the stand-in" wait_until 10 page_reported landed
fi
expect "page painted" wait_until 10 window_painted "$wid"
screenshot window

log "window menus"
expect "menu bar set" wait_for_line "$out" '^event menu bar set'
expect_eq "the inner size keeps the menu bar" "$(window_size "$wid")" "480x360"
screenshot menu-bar
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key ctrl+r
expect "the menu bar's shortcut chose its item" wait_for_line "$out" '^event window-menu reload$' 10
expect "which opened a context menu" wait_for_line "$out" '^event popup opened$' 10
screenshot context-menu
# The menu opens with its corner at (40, 60) inside the window; its first item is just below.
origin=$(window_position "$wid")
xdotool mousemove $((${origin%,*} + 70)) $((${origin#*,} + 72))
sleep 0.2
xdotool click 1
expect "its first item chosen by a click" wait_for_line "$out" '^event window-menu first$' 10
expect "the menu bar removed" wait_for_line "$out" '^event menu bar removed$' 10
expect "a menu opened at the pointer" wait_for_line "$out" '^event popup at pointer opened$' 10
xdotool mousemove_relative 30 12
sleep 0.2
xdotool click 1
expect "its item chosen" wait_for_line "$out" '^event window-menu at-pointer$' 10

log "tray"
expect "item registered" tray wait-item 10
expect_eq "menu labels" "$(tray_labels | paste -sd '|')" "開啟主視窗|迷你看盤視窗|結束"
expect_eq "tooltip shown as title" "$(tray_property Title)" "鷺影 台股到價提醒"
expect "icon file exists" test -f "$(tray_property IconThemePath)/$(tray_property IconName).png"
tray open-menu
expect "menu opening is a left click" wait_for_line "$out" '^event tray click left up'
tray secondary-activate
expect "secondary activation is a middle click" wait_for_line "$out" '^event tray click middle up'
tray click 開啟主視窗
expect "first item chosen" wait_for_line "$out" '^event menu-item open$'
tray click 迷你看盤視窗
expect "second item chosen" wait_for_line "$out" '^event menu-item mini$'
tray click 結束
expect "third item chosen" wait_for_line "$out" '^event menu-item quit$'
expect "a menu with a submenu set" wait_for_line "$out" '^event tray tree menu$'
expect_eq "the host sees the tree" "$(tray tree | paste -sd '|')" \
  "開啟主視窗	item	enabled|	separator	enabled|更多	submenu	enabled|  提醒	check-on	enabled|  關於	item+icon	enabled|停用	item	disabled"
tray click 提醒
expect "an item of the submenu chosen" wait_for_line "$out" '^event menu-item alerts$'
expect_eq "choosing is not a click" "$(grep -c '^event tray click' "$out")" "4"

log "notifier and launcher"
expect "worker finished" wait_for_line "$out" '^event worker done'
expect_eq "one notification" "$(notification_count)" "1"
expect "notification content" grep -q \
  '"summary":"smoke title","body":"smoke body","icon":"[^"]*product.png"' "$E2E_NOTIFICATIONS"
expect "silent notification" grep -q '"suppress-sound":"true"' "$E2E_NOTIFICATIONS"
expect "link passed as one argument" test -f "$E2E_CASE_DIR/launched file & one argument.txt"

log "in-process checks"
expect_not "no in-process check failed" grep '^check .* FAIL' "$out"

log "closing"
close_window "$wid"
expect "close asked the program" wait_for_line "$out" '^event close-requested' 10
expect "allowed close destroyed the window" wait_for_line "$out" '^event destroyed' 10
wait_exit "$smoke_pid" 10
expect_eq "the program ended with 0" "$EXIT_STATUS" "0"
expect "tray item gone after exit" wait_until 5 tray_is_empty
finish
