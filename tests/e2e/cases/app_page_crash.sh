# A page whose web process dies comes back. The main window's page calls plugin:app|version and
# reports the answer; the case kills the window's web process (kill -9, as a crash or the
# system's out-of-memory killer would) and the page must load again on its own and its call be
# answered again, with the program still running. Three losses in a row are reloaded at once;
# the fourth in a row shows the offline page, which brings the page back after two seconds.

# web_processes PID: the WebKitWebProcess processes among PID's descendants, one a line.
web_processes() {
  local pid children
  children=$(ps -o pid= --ppid "$1" 2>/dev/null)
  for pid in $children; do
    [[ "$(ps -o comm= -p "$pid" 2>/dev/null)" == WebKitWebProces* ]] && echo "$pid"
    web_processes "$pid"
  done
}

# some_web_process PID: PID has at least one web process.
some_web_process() {
  [[ -n "$(web_processes "$1")" ]]
}

# answered COUNT: at least COUNT answers of plugin:app|version arrived, every one a success.
answered() {
  (($(reports invoke | jq -s 'map(select(.data.ok == true)) | length') >= $1))
}

start_tarnwick --override "/=/test/run.html?script=invoke&cmd=plugin:app%7Cversion"
find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear"
expect "the first page's call was answered" wait_until 30 answered 1

for loss in 1 2 3; do
  log "the web process is killed ($loss)"
  wait_until 10 some_web_process "$TARNWICK_PID" || abort "no web process of the program found"
  kill -9 $(web_processes "$TARNWICK_PID")
  expect "the page came back and its call was answered" wait_until 30 answered $((loss + 1))
  expect "the program still runs" kill -0 "$TARNWICK_PID"
done
expect_eq "each loss was said and reloaded" \
  "$(grep -c 'was lost (crashed); loading it again' "$E2E_CASE_DIR/tarnwick.err")" "3"

log "the web process is killed a fourth time in a row"
wait_until 10 some_web_process "$TARNWICK_PID" || abort "no web process of the program found"
kill -9 $(web_processes "$TARNWICK_PID")
expect "the offline page took the window" \
  wait_for_line "$E2E_CASE_DIR/tarnwick.err" 'was lost \(crashed\) 4 times in a row; offline page shown, next try in 2 s' 10
expect "the offline page brought the page back and its call was answered" wait_until 30 answered 5
expect_eq "no failed call" "$(reports invoke | jq -s 'map(select(.data.ok != true)) | length')" "0"
expect_eq "no page error" "$(report_count page-error)$(report_count unhandled-rejection)" "00"
finish
