# Both windows share one web view data folder: a cookie and a localStorage entry that the main
# window's page writes are seen by the mini window's page.

token="e2e-$RANDOM$RANDOM"
start_tarnwick --override "/=/test/run.html?script=cookie-set&name=tarnwick_e2e&value=$token" \
  --override "/mini=/test/run.html?script=cookie-read&name=tarnwick_e2e"

find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the main page stored the cookie" wait_report cookie-set 1
expect "written" has_report cookie-set "\"value\":\"$token\"" "\"stored\":\"$token\"" '"window":"main"'
expect "tray icon registered" tray wait-item 10
tray click 迷你看盤視窗
find_window "$MINI_TITLE" 20 >/dev/null || abort "the mini window did not appear"
expect "the mini page read" wait_report cookie-read 1
expect "the mini page sees the cookie" has_report cookie-read "\"value\":\"$token\"" '"window":"mini"'
expect "and the localStorage entry" has_report cookie-read "\"stored\":\"$token\""
finish
