# Notifications end to end: the program's main window shows the stand-in's notify-cases page,
# which calls window.Notification and the notify command; the stand-in notification server
# records every notification that reaches the desktop, and the page reports what it saw.
# What the desktop must get: the page's title as the summary, "Tarnwick" as the application
# name, the body exactly as the page wrote it, a silent notification unless the page named a
# sound ("Default" leaves the sound to the server), and a title or body with a character that
# XML forbids (U+0001) shown without that character.

# The recorded notification whose summary is $1, as one compact JSON line; empty when none.
notification() {
  jq -c --arg summary "$1" 'select(.summary == $summary)' "$E2E_NOTIFICATIONS"
}

# notification_field SUMMARY JQ-PATH: one field of that notification, raw; "null" when absent.
notification_field() {
  notification "$1" | jq -r "$2"
}

# At least $2 reports of kind $1 have arrived (for wait_until, which runs it again and again).
reported() {
  (($(report_count "$1") >= $2))
}

# At least $1 notifications have been recorded.
notified() {
  (($(notification_count) >= $1))
}

# The page's report as one JSON object.
page_result() {
  reports notify-cases | head -n 1 | jq -c '.data'
}

command -v jq >/dev/null || abort "jq is missing (scripts/install-deps)"
start_tarnwick --override "/=/test/run.html?script=notify-cases"
find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear"

log "the page"
expect "the page reported" wait_until 30 reported notify-cases 1
result=$(page_result)
expect_eq "window.Notification and the bridge exist" \
  "$(jq -c '[.available, .hasBridge]' <<<"$result")" "[true,true]"
expect_eq "no Notification call threw or returned members" \
  "$(jq -c '[.calls[] | [.ok, .members]] | unique' <<<"$result")" '[[true,[]]]'
expect_eq "the notify command without a title resolved with null" \
  "$(jq -c '.untitled' <<<"$result")" '{"ok":true,"value":null}'
expect_eq "the notify command with a control character in the title resolved with null" \
  "$(jq -c '.controlTitleDirect' <<<"$result")" '{"ok":true,"value":null}'
expect_eq "permission stays denied without requestPermission" \
  "$(jq -c '[.permissionBefore, .permissionAfter]' <<<"$result")" '["denied","denied"]'
expect_eq "nothing surfaced as an error in the page" \
  "$(($(report_count page-error) + $(report_count unhandled-rejection)))" "0"

log "what reached the desktop"
expect "seven notifications arrived" wait_until 20 notified 7
sleep 1
expect_eq "exactly seven notifications" "$(notification_count)" "7"
expect_eq "summaries" "$(jq -r '.summary' "$E2E_NOTIFICATIONS" | sort | paste -sd '|')" \
  "Tarnwick|case alarm|case control title|case direct control|case lower|case markup|case plain"
expect_eq "every one under the application name Tarnwick" \
  "$(jq -r '.app_name' "$E2E_NOTIFICATIONS" | sort -u)" "Tarnwick"
expect_eq "every one for the desktop entry com.tarnwick.desktop" \
  "$(jq -r '.hints["desktop-entry"]' "$E2E_NOTIFICATIONS" | sort -u)" "com.tarnwick.desktop"
expect_eq "U+0001 reached the server nowhere" \
  "$(grep -c -e '\\u0001' -e $'\x01' "$E2E_NOTIFICATIONS")" "0"

# summary | body | suppress-sound hint | sound-name hint ("null": no such hint)
while IFS='|' read -r summary body suppress sound_name; do
  [[ "$body" == "-" ]] && body=""
  expect "\"$summary\" arrived" test -n "$(notification "$summary")"
  expect_eq "\"$summary\": body" "$(notification_field "$summary" '.body')" "$body"
  expect_eq "\"$summary\": suppress-sound hint" \
    "$(notification_field "$summary" '.hints["suppress-sound"]')" "$suppress"
  expect_eq "\"$summary\": sound-name hint" \
    "$(notification_field "$summary" '.hints["sound-name"]')" "$sound_name"
done <<'TABLE'
case plain|-|true|null
case lower|-|true|null
case alarm|-|null|alarm-clock-elapsed
case control title|body one|true|null
case direct control|body two|true|null
Tarnwick|-|true|null
TABLE

markup_body=$(jq -r '.markupBody' <<<"$result")
expect_eq "the page's body text has all five characters" "$markup_body" \
  "Fish & chips <b>\"quoted\"</b> 'single' &amp;"
expect_eq "\"case markup\": the body arrived literally" \
  "$(notification_field "case markup" '.body')" "$markup_body"
expect_eq "\"case markup\": sound Default leaves the sound to the server" \
  "$(notification_field "case markup" '[.hints["suppress-sound"], .hints["sound-name"]]' |
    jq -c .)" "[null,null]"

expect "the program still runs" kill -0 "$TARNWICK_PID"
finish
