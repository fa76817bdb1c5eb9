# Calls are judged by the document that sent them. A page of another origin (here "localhost"
# names the stand-in under another origin than the program's), whose content-security policy
# sends its calls as posted messages, sends the window to a slow page of the service origin and
# keeps calling open_mini_window and plugin:notification|notify while that navigation is in
# flight. Every one of those calls is refused with the not-allowed text and none runs: no
# notification, no mini window. Then the service page arrives.

service="http://127.0.0.1:$E2E_STANDIN_PORT"
# encode TEXT: TEXT as a query parameter value.
encode() { jq -rn --arg v "$1" '$v | @uri'; }
# A redirect at once, then four seconds of waiting: the web view already shows the service's
# address while the navigation is still in flight.
slow="$service/__slow?ms=0&to=$(encode "/__slow?ms=4000&to=/test/landed.html")"
race="http://localhost:$E2E_STANDIN_PORT/test/posted-race.html?calls=20&to=$(encode "$slow")"
start_tarnwick --override "/=/test/run.html?script=navigate&to=$(encode "$race")"

find_window "$MAIN_TITLE" 30 >/dev/null || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
wait_report race-start 1 30 || abort "the race page did not start: $(tail -n 5 "$E2E_CASE_DIR/standin.out")"
expect "its first call went by posted message and was refused" has_report race-start \
  '"ok":false' '"error":"Command plugin:notification|is_permission_granted not allowed by ACL"'
expect "every call was sent while the navigation was in flight" wait_report race-sent 1 10
expect "and answered" wait_report race-call 20 10
expect_eq "each one refused" "$(reports race-call | grep -c '"ok":false')" "20"
expect_eq "with the not-allowed text" \
  "$(reports race-call | grep -cE '"error":"Command (plugin:notification\|notify|open_mini_window) not allowed by ACL"')" "20"
expect "the service page arrived after them" wait_report landed 1 15
expect_eq "no notification was shown" "$(notification_count)" "0"
expect "no mini window opened" window_gone "$MINI_TITLE"
screenshot landed
finish
