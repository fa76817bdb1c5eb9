# Pages that misbehave must not bring the program down: the main window sent to an address where
# nothing listens, a mini window closed while its page has many calls in flight (and that asks
# for its own closing), and a page that floods the bridge with calls and refused commands. After
# each, the program still runs and answers its tray menu, and in the end the exit item ends it
# with 0. A page has no way to close its own window here (close and destroy are not granted and
# window.close() is ignored), so the window is closed from outside while its calls are in flight.

# Where nothing listens: port 9 (discard) on loopback.
unreachable="http://127.0.0.1:9/"
start_tarnwick --override "/=/test/run.html?script=navigate&to=$(printf %s "$unreachable" |
  sed 's/%/%25/g; s/:/%3A/g; s/\//%2F/g')" \
  --override "/mini=/test/run.html?script=bad-input-burst"

# The instance id of the n-th burst page that started.
burst_instance() {
  reports burst-start | sed -n "$1{s/.*\"instance\":\"\\([^\"]*\\)\".*/\\1/p}"
}

# The last progress figures of a burst page instance: "SENT SETTLED".
burst_progress() {
  reports burst-progress | grep -F "\"instance\":\"$1\"" | tail -n 1 |
    sed -E 's/.*"sent":([0-9]+),"settled":([0-9]+).*/\1 \2/'
}

# burst_busy INSTANCE: the page's last figures show calls not answered yet, after more than a few
# sent and some answered.
burst_busy() {
  local figures sent settled
  figures=$(burst_progress "$1")
  read -r sent settled <<<"$figures"
  [[ -n "$sent" ]] && ((sent > 500 && settled > 0 && settled < sent))
}

log "the main window goes where nothing listens"
find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "tray icon registered" tray wait-item 10
expect "the page sent the window away" wait_report navigate 1
expect "to the closed port" has_report navigate "\"to\":\"$unreachable\""
expect "still running after the failed load" still_running "$TARNWICK_PID" 3
expect "the main window is still there" wait_until 1 find_window "$MAIN_TITLE" 1
screenshot unreachable

log "the tray still answers: the mini item"
tray click 迷你看盤視窗
mini=$(find_window "$MINI_TITLE" 20) || abort "the mini window did not appear"
expect "its page started" wait_report burst-start 1
first=$(burst_instance 1)
expect "its calls are flowing" wait_until 20 burst_busy "$first"

log "the page asks to close its own window"
expect "it got its answers" wait_report burst-close 1
expect "close is refused" has_report burst-close "\"instance\":\"$first\"" \
  '"close":{"error":"Command plugin:window|close not allowed by ACL","ok":false}'
expect "destroy is refused" has_report burst-close "\"instance\":\"$first\"" \
  '"destroy":{"error":"Command plugin:window|destroy not allowed by ACL","ok":false}'
expect "the script's window.close() leaves it open" wait_until 1 find_window "$MINI_TITLE" 1

log "closed with calls in flight, twice"
for round in 1 2; do
  instance=$(burst_instance "$round")
  expect "round $round: calls in flight" wait_until 20 burst_busy "$instance"
  close_window "$mini"
  expect "round $round: mini window gone" wait_until 10 window_gone "$MINI_TITLE"
  expect "round $round: still running" still_running "$TARNWICK_PID" 2
  tray click 迷你看盤視窗
  mini=$(find_window "$MINI_TITLE" 20) || abort "round $round: the mini window did not open again"
  expect "round $round: a fresh page" wait_report burst-start $((round + 1))
  expect "round $round: another instance" test "$(burst_instance $((round + 1)))" != "$instance"
  expect_eq "round $round: one mini window" "$(window_count "$MINI_TITLE")" "1"
done
expect "the last page's calls are answered" wait_until 20 burst_busy "$(burst_instance 3)"
close_window "$mini"
expect "mini window gone" wait_until 10 window_gone "$MINI_TITLE"

# A page torn down with calls in flight may still run a moment: its unanswered calls fall back to
# the posted-message route, which is gone by then, and reject unhandled in the dying page. Only the
# flood page's own errors count below.
errors_before_flood=$(($(report_count page-error) + $(report_count unhandled-rejection)))
log "page errors while the mini windows were closed: $errors_before_flood"

log "a page floods the bridge"
curl -s -X POST -H 'Content-Type: application/json' \
  -d '{"path": "/mini", "target": "/test/run.html?script=bad-input-flood&count=20000&every=100"}' \
  "$STANDIN_URL/__overrides" >/dev/null
tray click 迷你看盤視窗
find_window "$MINI_TITLE" 20 >/dev/null || abort "the mini window did not open for the flood"
wait_report flood 1 90 || log "not every call was answered within 90 s"
flood=$(reports flood | tail -n 1)
[[ -n "$flood" ]] || flood=$(reports flood-progress | tail -n 1)
log "flood: $flood"
expect "every call answered: 20000 emits resolved, 200 refused commands rejected" has_report flood \
  '"sent":20200' '"resolved":20000' '"rejected":200' '"refusedRejected":200' '"firstEmitError":null'
expect "a refusal names the command" has_report flood \
  '"firstRefusal":{"cmd":"plugin:window|destroy"' \
  '"error":"Command plugin:window|destroy not allowed by ACL"'
expect_eq "no page error in the flood page" \
  "$(($(report_count page-error) + $(report_count unhandled-rejection)))" "$errors_before_flood"

log "the exit item"
tray click 結束
wait_exit "$TARNWICK_PID" 15
expect_eq "ended with 0" "$EXIT_STATUS" "0"
expect "windows gone" window_gone "$MAIN_TITLE|$MINI_TITLE"
finish
