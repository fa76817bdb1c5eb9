# The service cannot be reached: a reload shows the program's own offline page (the mini window
# its compact form), which brings back the page the user wanted by itself once the service
# answers again. An HTTP error page of the service is shown as the service sent it. The alerts
# set in the page outlive the stand-in's restart.

data="$HOME/standin-data"
start_tarnwick --data-dir "$data"
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the main page painted" wait_until 30 window_painted "$main"
expect "the service page was served" wait_until 10 served /
expect "tray icon registered" tray wait-item 10
# An alert, set as the page sets one (the browser test drives the form itself).
expect "an alert saved" curl -sf -X PUT -H 'Content-Type: application/json' \
  --data '{"side":"above","level":1234.5}' "$STANDIN_URL/api/alerts/2330" -o /dev/null

# offline_pages: how many times the program showed its offline page.
offline_pages() { grep -c 'offline page shown' "$E2E_CASE_DIR/tarnwick.err"; }

log "the stand-in stops"
kill "$STANDIN_PID"
wait "$STANDIN_PID" 2>/dev/null
mv "$E2E_CASE_DIR/standin.err" "$E2E_CASE_DIR/standin.first.err"
mv "$E2E_CASE_DIR/standin.out" "$E2E_CASE_DIR/standin.first.out"
press_keys "$main" F5
expect "F5 shows the offline page" wait_for_line "$E2E_CASE_DIR/tarnwick.err" \
  "cannot reach $STANDIN_URL/ in window \`main\`; offline page shown, next try in 2 s" 15
tray click 迷你看盤視窗
mini=$(find_window "$MINI_TITLE" 20) || abort "the mini window did not appear"
expect "the mini window shows it too" wait_for_line "$E2E_CASE_DIR/tarnwick.err" \
  "cannot reach $STANDIN_URL/mini in window \`mini\`" 15
sleep 1.5  # both pages painted
screenshot offline
import -window "$main" "$E2E_CASE_DIR/offline-main.png" 2>/dev/null
import -window "$mini" "$E2E_CASE_DIR/offline-mini.png" 2>/dev/null
expect "the main window shows a page" window_painted "$main"
expect "the automatic tries back off" wait_for_line "$E2E_CASE_DIR/tarnwick.err" \
  "in window \`main\`; offline page shown, next try in 4 s" 15

log "the stand-in is back"
start_standin --log --data-dir "$data"
before=$(offline_pages)
expect "the main page came back by itself" wait_until 70 served /
expect "the mini page came back by itself" wait_until 70 served /mini
expect "the page asked for the saved alerts" wait_until 10 grep -qx "GET /api/alerts 200" \
  "$E2E_CASE_DIR/standin.err"
expect "the saved alert is still there" grep -q '"2330":{"level":1234.5,"side":"above"}' \
  <(curl -s "$STANDIN_URL/api/alerts")
sleep 2
screenshot back
expect_eq "no offline page since the service answers" "$(offline_pages)" "$before"

log "an HTTP error page"
curl -sf -X POST -H 'Content-Type: application/json' --data '{"path":"/","status":500}' \
  "$STANDIN_URL/__status" -o /dev/null || abort "the stand-in did not take the status"
press_keys "$main" F5
expect "the service answered 500" wait_until 15 grep -qx "GET / 500" "$E2E_CASE_DIR/standin.err"
expect "the error page is shown as sent" wait_until 15 has_report page-loaded '"page":"/"' \
  '"window":"main"'
sleep 1
import -window "$main" "$E2E_CASE_DIR/error-500.png" 2>/dev/null
expect_eq "no offline page for an HTTP error" "$(offline_pages)" "$before"
finish
