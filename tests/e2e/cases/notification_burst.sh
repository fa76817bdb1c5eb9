# A burst of notifications end to end: the stand-in's notify-burst page sends 500 notify calls at
# once, before awaiting any answer. Every call must resolve with null, and the notification
# server must receive all 500, each once, in the order the page sent them: toasts wait their
# turn instead of being dropped.

command -v jq >/dev/null || abort "jq is missing (scripts/install-deps)"
start_tarnwick --override "/=/test/run.html?script=notify-burst&count=500"
find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear"

# At least $1 notifications have been recorded.
notified() {
  (($(notification_count) >= $1))
}

log "the page"
expect "the page reported" wait_until 60 has_reports notify-burst 1
result=$(reports notify-burst | head -n 1 | jq -c '.data')
expect_eq "every call resolved with null" "$(jq -c '[.count, .resolvedNull, .rejections]' <<<"$result")" \
  '[500,500,[]]'

log "what reached the desktop"
expect "500 notifications arrived" wait_until 60 notified 500
sleep 1
expected=$(for i in $(seq 0 499); do printf 'burst %03d\n' "$i"; done)
received=$(jq -r '.summary' "$E2E_NOTIFICATIONS")
expect_eq "exactly 500 notifications" "$(notification_count)" "500"
expect_eq "each once" "$(sort <<<"$received" | uniq -d | head -n 3 | paste -sd '|')" ""
expect "all 500, in the order the page sent them" test "$received" == "$expected"
expect_eq "bodies match their titles" \
  "$(jq -r 'select(.body != ("level " + (.summary | ltrimstr("burst ") | tonumber | tostring))) | .summary' \
    "$E2E_NOTIFICATIONS" | head -n 3 | paste -sd '|')" ""
expect "the program still runs" kill -0 "$TARNWICK_PID"
finish
