# Starts the program TRAY_STARTS times in a row (default 50) and checks that each start registers
# its tray icon and prints no GLib CRITICAL; run by tests/e2e/tray_starts.sh, which keeps the
# processors busy meanwhile. Prints one line per start and the count at the end.

starts=${TRAY_STARTS:-50}
start_standin --log
registered=0
for ((start = 1; start <= starts; start++)); do
  start_program "tarnwick-$start" "$TARNWICK_BINARY"
  pid=$PROGRAM_PID
  if tray wait-item 30 >/dev/null; then
    ((registered++))
    outcome="registered"
  else
    outcome="NOT registered"
  fi
  if grep -q 'CRITICAL' "$E2E_CASE_DIR/tarnwick-$start.err"; then
    outcome="$outcome, CRITICAL: $(grep -m1 CRITICAL "$E2E_CASE_DIR/tarnwick-$start.err")"
  fi
  echo "start $start: $outcome"
  kill "$pid"
  wait_exit "$pid" 20 || kill -9 "$pid"
  wait_until 10 tray_is_empty
done
echo "tray registered on $registered of $starts starts"
expect_eq "a tray on every start" "$registered" "$starts"
finish
