# A page's listeners end with the page. The main window's page listens for the close request
# and reloads; then 50 times in a row it listens for resizes and reloads; the last page listens
# once. One resize then reaches that one listener only, and a close request closes the window
# (no veto is left from the first page), which ends the program.

start_tarnwick --override "/=/test/run.html?script=listen-reload"
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the first page listened for the close request" wait_report listening-close 1 30
wait_report ready 1 90 || abort "the page did not get through its reloads: $(reports listen-error)"
expect_eq "the last page is the 52nd load" "$(reports ready | jq -c '.data.load')" "51"

xdotool windowsize --sync "$main" 1200 800
expect "a resize reached the page" wait_report resize-delivered 1 10
expect_eq "one listener id named, the last page's own" \
  "$(reports resize-delivered | head -n 1 | jq -c '.data.ids')" \
  "$(reports ready | jq -c '[.data.id]')"

close_window "$main"
wait_exit "$TARNWICK_PID" 15
expect_eq "the close request closed the window and ended the program with 0" "$EXIT_STATUS" "0"
expect "no window left" window_gone "$MAIN_TITLE"
expect_eq "no listener of the page heard it" "$(report_count close-heard)" "0"
expect_eq "no page error" "$(report_count page-error)$(report_count unhandled-rejection)$(report_count listen-error)" "000"
finish
