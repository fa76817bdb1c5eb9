# Windows that pages create stay inside the program's walls: the main page asks for windows with
# a data folder that climbs out of the program's, an absolute one, developer tools, browser
# arguments and a file: page; each is refused with its text and nothing is made outside the data
# folder. A window with a named folder is built, and that folder lies inside the program's.

start_tarnwick --override "/=/test/run.html?script=page-windows"
find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"

# The error text the page got for the attempt NAME.
refusal() {
  reports page-windows | jq -r --arg name "$1" 'select(.data.name == $name) | .data.error'
}

command -v jq >/dev/null || abort "jq is missing (scripts/install-deps)"
expect "the page tried them all" wait_until 30 has_report page-windows '"name":"done"'
prefix='invalid args `options` for command `create_webview_window`: window entry: '
folder_rule="\`dataDirectory\` must be the name of one folder inside the program's data folder: 1 to 64 letters, digits, '-', '_' and '.', not ending in '.' and not a device name such as \"nul\""
expect_eq "a climbing folder is refused" "$(refusal escape)" "$prefix$folder_rule"
expect_eq "an absolute folder is refused" "$(refusal absolute)" "$prefix$folder_rule"
expect_eq "devtools are refused" "$(refusal devtools)" "$prefix\`devtools\` cannot be set by a page"
expect_eq "browser arguments are refused" "$(refusal args)" \
  "$prefix\`additionalBrowserArgs\` cannot be set by a page"
expect_eq "a file: page is refused" "$(refusal file)" \
  "$prefix\`url\` must be an http or https address, not a file: one"
expect "the named window was built" has_report page-windows '"name":"named","ok":true'

log "the disk"
data="$XDG_DATA_HOME/com.tarnwick.desktop"
expect "the named folder is inside the data folder" wait_until 10 test -d "$data/charts"
expect "nothing climbed out of it" test ! -e "$E2E_CASE_DIR/escape"
expect "nothing beside it either" test ! -e "$XDG_DATA_HOME/escape"
expect "no absolute folder" test ! -e /tmp/tarnwick-e2e-absolute
expect_eq "the user's data folder holds only the program's" "$(ls -A "$XDG_DATA_HOME")" \
  "com.tarnwick.desktop"
expect "the named window shows its page" wait_until 20 served /test/landed.html

tray click 結束
wait_exit "$TARNWICK_PID" 15
expect_eq "ended with 0" "$EXIT_STATUS" "0"
finish
