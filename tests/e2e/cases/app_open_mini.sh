# open_mini_window called by a page of the service in the main window: the first call opens the
# mini window, the second opens nothing new; both resolve with null. The pages in both windows see
# their labels in the bridge's metadata.

start_tarnwick --override "/=/test/run.html?script=open-mini&times=2&delay=1500" \
  --override "/mini=/test/run.html?script=labels"

main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the main page loaded" wait_report page-loaded 1
expect "main page has the bridge" has_report page-loaded '"page":"/"' '"window":"main"' '"hasBridge":true' \
  '"isTarnwickDesktop":true'

log "first call"
expect "answered" wait_report open-mini 1
expect "resolved with null" has_report open-mini '"call":1' '"ok":true' '"value":null' '"window":"main"'
mini=$(find_window "$MINI_TITLE" 20) || abort "the mini window did not appear"
expect_eq "inner size" "$(window_size "$mini")" "320x600"
expect "kept above" wait_until 5 window_has_state "$mini" ABOVE

log "labels"
expect "the mini page reported" wait_report labels 1
expect "mini labels" has_report labels '"page":"/mini"' '"window":"mini"' '"webview":"mini"' \
  '"hasInvoke":true'

log "second call"
expect "answered" wait_report open-mini 2
expect "resolved with null" has_report open-mini '"call":2' '"ok":true' '"value":null'
sleep 1
expect_eq "still one mini window" "$(window_count "$MINI_TITLE")" "1"
expect_eq "the mini page was not loaded again" "$(report_count labels)" "1"
expect_eq "no page error" "$(report_count page-error)$(report_count unhandled-rejection)" "00"
screenshot windows
finish
