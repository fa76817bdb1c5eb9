# The reload keys reload the page of the window that has the focus: F5 and Ctrl+R, and
# Ctrl+Shift+R and Ctrl+F5, which bypass the cache. The other window's page stays as it is.

start_tarnwick --override "/=/test/run.html?script=loaded" \
  --override "/mini=/test/run.html?script=loaded"
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the main page loaded" wait_report load-finished 1
expect "tray icon registered" tray wait-item 10
tray click 迷你看盤視窗
mini=$(find_window "$MINI_TITLE" 20) || abort "the mini window did not appear"
expect "the mini page loaded" wait_report load-finished 2

# loads WINDOW: how many times a page finished loading in that window.
loads() { reports load-finished | grep -cF "\"window\":\"$1\""; }
# loaded_at_least WINDOW N
loaded_at_least() { (($(loads "$1") >= $2)); }
expect_eq "one load in main" "$(loads main)" "1"

count=1
for key in F5 ctrl+r ctrl+shift+r ctrl+F5; do
  log "$key in the main window"
  press_keys "$main" "$key"
  ((count++))
  expect "$key reloaded the main page" wait_until 15 loaded_at_least main "$count"
done
expect_eq "the mini page was not reloaded" "$(loads mini)" "1"

log "F5 in the mini window"
press_keys "$mini" F5
expect "F5 reloaded the mini page" wait_until 15 loaded_at_least mini 2
expect_eq "the main page was not reloaded" "$(loads main)" "$count"
finish
