# Starting a private X server (Xvfb) on a display nobody uses. Sourced by the end-to-end runner
# and the benchmarks that show windows.

# start_xvfb FIRST LAST LOG: starts Xvfb (1600x1000, 24 bits, no TCP) on the first free display
# number from FIRST to LAST, its output going to LOG. A number whose socket or lock file exists
# is skipped; Xvfb itself refuses a number taken meanwhile, and the next one is tried. Sets
# xvfb_pid and display_number and returns 0 once the server's socket is there; returns 1, with
# xvfb_pid empty, when no display could be started.
start_xvfb() {
  local first=$1 last=$2 log=$3
  xvfb_pid=""
  for display_number in $(seq "$first" "$last"); do
    [[ -e /tmp/.X11-unix/X$display_number || -e /tmp/.X$display_number-lock ]] && continue
    Xvfb ":$display_number" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [[ -e /tmp/.X11-unix/X$display_number ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [[ -e /tmp/.X11-unix/X$display_number ]]; then
      return 0
    fi
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}
