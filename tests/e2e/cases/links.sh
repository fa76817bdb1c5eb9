# Opening external links end to end: the program's main window shows the stand-in's
# links-launch page. The user's default handler for http, https and mailto is a stand-in
# browser, a desktop entry of this case whose program writes its arguments, one a line, to a file
# of its own for every start. A file: link handed to the open command is refused before anything
# is started, and the page gets the refusal text; a raw link with blanks, quotes, ";" and "$()"
# given to the open command starts the browser once, with the link as its only argument; asking
# for a program that is not installed gives the page the system's not-found text. Then a table
# of real mouse clicks: a click on a target="_blank" link (or on an element inside one) is
# cancelled and starts the browser once with the anchor's href, unchanged; a click that an
# inner element keeps to itself, a link whose target is "_BLANK" and a link without a target
# are left to the web view and start nothing; the last one navigates in place.

# ---- the stand-in browser ---------------------------------------------------------------------
launches="$E2E_CASE_DIR/launches"
rm -rf "$launches"
mkdir -p "$launches" "$XDG_DATA_HOME/applications" "$HOME/.config"
export XDG_CONFIG_HOME="$HOME/.config"
browser="$E2E_CASE_DIR/stand-in-browser"
cat >"$browser" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$launches/\$(date +%s%N).argv"
EOF
chmod +x "$browser"
cat >"$XDG_DATA_HOME/applications/tarnwick-e2e-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Stand-in browser
Exec="$browser" %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;
NoDisplay=true
EOF
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOF
[Default Applications]
x-scheme-handler/http=tarnwick-e2e-browser.desktop
x-scheme-handler/https=tarnwick-e2e-browser.desktop
x-scheme-handler/mailto=tarnwick-e2e-browser.desktop
EOF
command -v jq >/dev/null || abort "jq is missing (scripts/install-deps)"

launch_count() {
  find "$launches" -name '*.argv' | wc -l
}
# At least $1 starts of the browser (for wait_until, which runs it again and again).
launched() {
  (($(launch_count) >= $1))
}
# At least $2 reports of kind $1 have arrived.
reported() {
  (($(report_count "$1") >= $2))
}
# The arguments of the latest start, one a line.
last_launch() {
  cat "$(find "$launches" -name '*.argv' | sort | tail -n 1)"
}
# The data of the first report of a kind, as compact JSON.
report_data() {
  reports "$1" | head -n 1 | jq -c '.data'
}
# The data of the latest report of a kind, as compact JSON.
last_report_data() {
  reports "$1" | tail -n 1 | jq -c '.data'
}
# A rejection's text, whether the page saw a text or an Error.
error_text() {
  jq -r '.error | if type == "object" then .message else . end'
}
# click_target WID ID: a real mouse click at the centre of the page's element ID.
click_target() {
  local x y
  x=$(jq -r --arg id "$2" '.layout[$id].x' <<<"$layout")
  y=$(jq -r --arg id "$2" '.layout[$id].y' <<<"$layout")
  xdotool mousemove --window "$1" "$x" "$y" click 1
}

start_tarnwick --override "/=/test/links-launch.html"
wid=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear"
wait_until 30 reported links-layout 1 || abort "the links page did not report its layout"
layout=$(report_data links-layout)
expect_eq "the page is shown at scale 1" "$(jq -r '.devicePixelRatio' <<<"$layout")" "1"

log "a file: link"
expect "the page got an answer" wait_until 20 reported links-file 1
file_result=$(report_data links-file)
expect_eq "refused" "$(jq -r '.ok' <<<"$file_result")" "false"
expect_eq "the page sees the link rule's refusal" "$(error_text <<<"$file_result")" \
  'Scoped command argument at position 0 was found, but failed regex validation ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+'
expect_eq "nothing was started" "$(launch_count)" "0"

log "a raw link through the open command"
click_target "$wid" direct
expect "the page got an answer" wait_until 20 reported links-direct 1
direct_result=$(report_data links-direct)
raw_link=$(jq -r '.path' <<<"$direct_result")
expect_eq "the raw link has what a shell would split on" \
  "$raw_link" "https://quotes.example.test/a b \"c\" 'd'; echo \$(id) && x=1"
expect_eq "accepted" "$(jq -c '[.ok, .value]' <<<"$direct_result")" "[true,null]"
expect "the browser started once" wait_until 20 launched 1
expect_eq "with the link as its one argument" "$(last_launch)" "$raw_link"
expect_eq "one line, one argument" "$(last_launch | wc -l)" "1"

log "a program that is not installed"
if command -v firefox >/dev/null; then
  log "skipped: firefox is installed here, so opening a link with it would not fail"
else
  click_target "$wid" with-firefox
  expect "the page got an answer" wait_until 20 reported links-with 1
  with_result=$(report_data links-with)
  expect_eq "refused" "$(jq -r '.ok' <<<"$with_result")" "false"
  expect_eq "the page sees the system's not-found text" "$(error_text <<<"$with_result")" \
    "No such file or directory (os error 2)"
fi

# What a mouse click on an element of the page leads to:
#   opened  the click's default action is cancelled and the browser starts once more, with the
#           href of the anchor as its one argument;
#   left    the click is not cancelled, and nothing starts;
#   landed  the same, and the main window goes to the anchor's page, which reports itself and
#           comes back.
# The href must hold the given text, so the link is the one meant.
launches_so_far=$(launch_count)
while IFS='|' read -r clicked anchor outcome contains; do
  href=$(jq -r --arg id "$anchor" '.hrefs[$id]' <<<"$layout")
  target=$(jq -r --arg id "$anchor" '.targets[$id] // "none"' <<<"$layout")
  log "a click on $clicked, in the anchor $anchor with target $target: $outcome"
  expect "the href holds $contains" test "${href#*"$contains"}" != "$href"
  clicks_before=$(report_count link-click)
  pages_before=$(report_count links-layout)
  click_target "$wid" "$clicked"
  expect "the click reached the page" wait_until 20 reported link-click $((clicks_before + 1))
  cancelled=false
  [[ "$outcome" == opened ]] && cancelled=true
  expect_eq "the click's default action was cancelled: $cancelled" \
    "$(last_report_data link-click | jq -c '[.id, .defaultPrevented]')" "[\"$clicked\",$cancelled]"
  case "$outcome" in
    opened)
      ((launches_so_far++))
      expect "the browser started" wait_until 20 launched "$launches_so_far"
      expect_eq "with the anchor's href as its one argument" "$(last_launch)" "$href"
      ;;
    left)
      sleep 1 # time in which a start would show
      ;;
    landed)
      expect "the window went to the anchor's page" \
        wait_until 20 has_report links-landed "\"link\":\"$anchor\""
      expect "and came back" wait_until 20 reported links-layout $((pages_before + 1))
      layout=$(last_report_data links-layout)
      ;;
  esac
  expect_eq "the browser started $launches_so_far times in all" "$(launch_count)" \
    "$launches_so_far"
done <<'TABLE'
https|https|opened|?code=2330&lang=zh-TW
odd|odd|opened|;e$(id)#f
mailto|mailto|opened|mailto:support@tarnwick.tw?subject=2330%20alert&body=a%20b
span-inside|span-anchor|opened|/test/links-landed.html?link=span-anchor
stop-inside|stop-anchor|left|/test/links-landed.html?link=stop-anchor
upper-blank|upper-blank|left|/test/links-landed.html?link=upper-blank
in-place|in-place|landed|/test/links-landed.html?link=in-place
TABLE

log "the page stayed but for the link without a target"
expect_eq "only that link navigated" "$(reports links-landed | jq -r '.data.link')" "in-place"
expect_eq "the page was loaded twice: at first and after coming back" \
  "$(reports page-loaded | jq -r 'select(.page == "/") | .page' | wc -l)" "2"
expect_eq "one main window" "$(window_count "$MAIN_TITLE")" "1"
expect "the program still runs" kill -0 "$TARNWICK_PID"
finish
