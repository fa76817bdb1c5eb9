# Starting the stand-in service (examples/service) and waiting until it serves. Sourced by the
# conformance run and the benchmarks; the end-to-end cases have start_standin in tests/e2e/lib.sh.

# standin_serving OUT: the stand-in whose standard output goes to OUT has said that it serves
# ("tarnwick_standin: serving ROOT on http://HOST:PORT").
standin_serving() {
  grep -q 'serving .* on http://' "$1" 2>/dev/null
}

# launch_standin [--echo] OUT ERR COMMAND...: starts COMMAND (the stand-in and its arguments) in
# the background, its standard output in OUT (with --echo on this script's standard output as
# well) and its errors in ERR, and sets standin_pid. Waits (up to 10 s) until it serves, and
# returns 1 when it did not: it ended or said nothing in time.
launch_standin() {
  local echo=""
  if [[ $1 == --echo ]]; then
    echo=1
    shift
  fi
  local out=$1 err=$2
  shift 2
  if [[ -n $echo ]]; then
    "$@" > >(tee "$out") 2>"$err" &
  else
    "$@" >"$out" 2>"$err" &
  fi
  standin_pid=$!
  for _ in $(seq 100); do
    standin_serving "$out" && return 0
    kill -0 "$standin_pid" 2>/dev/null || break
    sleep 0.1
  done
  standin_serving "$out"
}
