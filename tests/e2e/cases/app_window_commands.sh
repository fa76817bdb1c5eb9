# The shell's own window, web view and application commands from pages of the service, on the real
# program: questions about the calling window and about another by label, the list of windows, a
# second "mini" refused while the mini window is open, a window built by a page whose page may use
# no service command (only the application's own), the application's version and bundle kind,
# and the window events a page hears when its window is resized and when a close request it
# listens for is refused.

page=/test/run.html?script=window-commands
start_tarnwick --override "/=$page&role=main" --override "/mini=$page&role=mini"

main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
wait_report main-done 1 30 || abort "the main page did not finish: $(reports window-command | tail -n 3)"

# step_has STEP TEXT...: the report of this step contains every TEXT.
step_has() {
  local step=$1
  shift
  has_report window-command "\"step\":\"$step\"" "$@"
}

log "the calling window and the application"
expect "main is visible" step_has own-visible '"ok":true' '"value":true'
expect "version" step_has version '"ok":true' '"value":"0.1.1"'
expect "no bundle kind in an unstamped build" step_has bundle-type '"ok":true' '"value":null'

log "the mini window"
expect "opened" step_has open-mini '"ok":true' '"value":null'
mini=$(find_window "$MINI_TITLE" 20) || abort "the mini window did not appear"
expect "both windows listed" step_has all-windows '"ok":true' '"value":["main","mini"]'
expect "a second mini refused" step_has second-mini '"ok":false' 'a window with label `mini` already exists'
expect "opening it again resolves" step_has open-mini-again '"ok":true' '"value":null'
expect "the mini page reported" wait_report mini-done 1
expect "its own window without a label" step_has mini-own-visible '"ok":true' '"value":true'
expect "its own window with the empty label" step_has mini-empty-label-visible '"ok":true' '"value":true'
expect "main by label" step_has mini-main-visible '"ok":true' '"value":true'
expect "a missing label" step_has mini-missing-visible '"ok":false' 'window not found'
expect_eq "still one mini window" "$(window_count "$MINI_TITLE")" "1"
expect_eq "the mini page was loaded once" "$(grep -c '"kind":"mini-done"' "$E2E_CASE_DIR/standin.out")" "1"
expect_eq "no second window titled as the refused one" "$(window_count '^second mini$')" "0"

log "a window built by a page"
expect "built" step_has create-extra '"ok":true' '"value":null'
expect "shown with the title it was given" find_window '^Tarnwick extra$' 10
expect "listed after the others" step_has all-windows-after '"value":["main","mini","extra"]'
expect "its page ran" wait_report extra-done 1
expect "its page has the bridge" has_report page-loaded '"window":"extra"' '"hasBridge":true'
expect "event emit refused" step_has extra-emit '"ok":false' \
  'Command plugin:event|emit not allowed by ACL'
# The application's own command is not checked per window: a page of the service may use it from
# any window, and it still shows the one mini window.
expect "open_mini_window answered" step_has extra-open-mini '"ok":true' '"value":null'
expect "window question refused" step_has extra-visible '"ok":false' \
  'Command plugin:window|is_visible not allowed by ACL'
expect "application question refused" step_has extra-version '"ok":false' \
  'Command plugin:app|version not allowed by ACL'
expect_eq "still one mini window" "$(window_count "$MINI_TITLE")" "1"
expect_eq "whose page was not loaded again" "$(report_count mini-done)" "1"
screenshot windows

log "resize"
expect "the main page listens" has_reports listening 1
xdotool windowsize "$main" 1200 800
expect "resized" wait_until 10 test "$(window_size "$main")" = 1200x800
expect "the page heard the new size" wait_until 10 has_report resize \
  '"payload":{"height":800,"width":1200}'
expect "and its window reports the same inner size" has_report resize \
  '"payload":{"height":800,"width":1200}' '"innerSize":{"height":800,"width":1200}'

log "a refused close request"
expect_eq "no close request yet" "$(report_count close-requested)" "0"
close_window "$main"
expect "the page heard it" wait_report close-requested 1 10
expect "with a null payload" has_report close-requested '"payload":null'
expect "the main window stays open" still_running "$TARNWICK_PID" 2
expect_eq "the same main window" "$(find_window "$MAIN_TITLE" 1)" "$main"
expect_eq "no page error" "$(report_count page-error)$(report_count unhandled-rejection)" "00"
finish
