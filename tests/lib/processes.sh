# Stopping the processes a script started. Sourced by the test runners, the end-to-end cases'
# helpers and the benchmarks' work area.

# stop_processes PID...: asks each process to end (SIGTERM), then waits for each, so that none
# outlives the script. Pids that ended already, or are not the script's children, are passed over.
stop_processes() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null; done
  for pid in "$@"; do wait "$pid" 2>/dev/null; done
}
