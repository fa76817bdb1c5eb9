# A scratch folder for one run of a script, and the processes the run starts: both go when the
# script exits. Sourced by the benchmarks that start the program and its peers.

# shellcheck source=processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

# open_work_area: sets `work` to a new private folder and `pids` to an empty list, and arranges
# that when the script exits every process listed in `pids` is stopped and waited for, and the
# folder removed. Add each process started with `pids+=($!)`.
open_work_area() {
  work=$(mktemp -d)
  pids=()
  trap close_work_area EXIT
}

close_work_area() {
  stop_processes "${pids[@]}"
  rm -rf "$work"
}
