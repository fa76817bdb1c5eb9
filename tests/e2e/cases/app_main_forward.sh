# The tray's open item and a second start always end with the main window shown, restored,
# focused, and made again when it was closed; the mini item does the same for the mini window. A
# second start ends with status 0 and adds no icon and no window.

start_tarnwick --override "/=/test/run.html?script=labels" \
  --override "/mini=/test/run.html?script=labels"
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "tray icon registered" tray wait-item 10

# main_is_forward WID: shown, not minimised, and holding the focus.
main_is_forward() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
    ! window_has_state "$1" HIDDEN && [[ "$(active_window)" == "$1" ]]
}

log "minimised, then the open item"
xdotool windowminimize "$main"
expect "minimised" wait_until 10 window_has_state "$main" HIDDEN
tray click 開啟主視窗
expect "restored and focused" wait_until 10 main_is_forward "$main"

log "minimised, then a second start"
xdotool windowminimize "$main"
expect "minimised" wait_until 10 window_has_state "$main" HIDDEN
start_program second "$TARNWICK_BINARY"
wait_exit "$PROGRAM_PID" 30
expect_eq "the second start ends with status 0" "$EXIT_STATUS" "0"
expect "restored and focused" wait_until 10 main_is_forward "$main"
expect_eq "one tray icon" "$(tray items | wc -l)" "1"
expect_eq "one main window" "$(window_count "$MAIN_TITLE")" "1"

log "the mini window, minimised, then the mini item"
tray click 迷你看盤視窗
mini=$(find_window "$MINI_TITLE" 20) || abort "the mini window did not appear"
xdotool windowminimize "$mini"
expect "minimised" wait_until 10 window_has_state "$mini" HIDDEN
tray click 迷你看盤視窗
expect "restored and focused" wait_until 10 main_is_forward "$mini"

log "main closed while the mini window stays, then the open item"
close_window "$main"
expect "main closed" wait_until 10 window_gone "$MAIN_TITLE"
expect "still running" still_running "$TARNWICK_PID" 1
tray click 開啟主視窗
again=$(find_window "$MAIN_TITLE" 30) || abort "main was not made again"
expect "made again, shown and focused" wait_until 10 main_is_forward "$again"
expect "its page loaded again" wait_report labels 3

log "main closed again, then a second start"
close_window "$again"
expect "main closed" wait_until 10 window_gone "$MAIN_TITLE"
start_program third "$TARNWICK_BINARY"
wait_exit "$PROGRAM_PID" 30
expect_eq "the second start ends with status 0" "$EXIT_STATUS" "0"
third=$(find_window "$MAIN_TITLE" 30) || abort "main was not made again"
expect "made again, shown and focused" wait_until 10 main_is_forward "$third"
expect_eq "one tray icon" "$(tray items | wc -l)" "1"
finish
