# A page of another origin that the main window navigated to is refused open_mini_window with the
# bridge's refusal text, and no mini window opens. "localhost" names the same stand-in under
# another origin than the one the program is built for.

foreign="http://localhost:$E2E_STANDIN_PORT/test/run.html?script=invoke&cmd=open_mini_window"
start_tarnwick --override "/=/test/run.html?script=navigate&to=$(printf %s "$foreign" |
  sed 's/%/%25/g; s/:/%3A/g; s/\//%2F/g; s/?/%3F/g; s/=/%3D/g; s/&/%26/g')"

find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
expect "the service page sent the window away" wait_report navigate 1
expect "to the other origin" has_report navigate "\"to\":\"$foreign\""
expect "the other origin's page ran the call" wait_report invoke 1
expect "refused with the refusal text" has_report invoke '"cmd":"open_mini_window"' '"ok":false' \
  '"error":"Command open_mini_window not allowed by ACL"'
sleep 1
expect "no mini window" window_gone "$MINI_TITLE"
screenshot main
finish
