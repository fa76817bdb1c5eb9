# The private X server and folders of a benchmark that shows windows. Sourced, after
# work_area.sh and xvfb.sh, by the benchmarks that run the program and its peers on a screen of
# their own.

# open_bench_screen NAME: starts Xvfb on a free display from 150 to 199, its output in
# $work/xvfb.log, lists it in `pids` (open_work_area stops it on exit) and exports DISPLAY with
# the accessibility bus off. Ends the script, saying why in a line beginning "NAME: ", when no
# display could be started.
open_bench_screen() {
  start_xvfb 150 199 "$work/xvfb.log"
  [[ -n "$xvfb_pid" ]] || { echo "$1: cannot start Xvfb: $(cat "$work/xvfb.log")"; exit 1; }
  pids+=("$xvfb_pid")
  export DISPLAY=":$display_number" NO_AT_BRIDGE=1 GTK_A11Y=none
}

# use_bench_folders: makes a home, data, runtime and cache folder in $work and points HOME and the
# XDG folders at them (the configuration in the home folder's .config), so that the benchmark
# reads and leaves nothing of the invoking user's.
use_bench_folders() {
  mkdir -p "$work/home" "$work/data" "$work/run" "$work/cache"
  chmod 700 "$work/run"
  export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
  export XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/cache"
}
