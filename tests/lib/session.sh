# The private desktop session that the end-to-end runner and the conformance run share: a
# network of their own, a private X server and session bus, a window manager and the stand-in
# tray host. Sourced by tests/e2e/run_e2e.sh and tests/conformance/run_conformance.sh; each runs
# itself three times: outside (enter_private_network), in the private network (open_session,
# then dbus-run-session of itself) and inside the session bus (start_window_manager,
# start_tray_host).

# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# enter_private_network NAME MARKER COMMAND...: the stand-in listens on the port that the program
# was built to show, so two runs on one machine (two checkouts' test commands at once) would take
# each other's port. Where the kernel lets us (root, or unprivileged user namespaces), this runs
# COMMAND (the script again, with its arguments) in a private network with only its own loopback
# in it, in place of this shell, and exports the environment variable MARKER so that it does not
# do so twice. The X server's and the session bus's sockets live in private folders, so nothing
# else the run needs is shared. Elsewhere, or when MARKER is set already, it returns; where no
# network of its own could be had, it says so in a line beginning "NAME: ".
enter_private_network() {
  local name=$1 marker=$2 unshare_flags
  shift 2
  [[ -n "${!marker:-}" ]] && return 0
  for unshare_flags in "--net" "--map-root-user --net"; do
    # shellcheck disable=SC2086
    if unshare $unshare_flags -- sh -c 'ip link set lo up' 2>/dev/null; then
      export "$marker=1"
      # shellcheck disable=SC2086
      exec unshare $unshare_flags -- bash -c 'ip link set lo up && exec "$0" "$@"' "$@"
    fi
  done
  echo "$name: no private network here; the run shares the machine's loopback ports"
}

# make_private_folders DIR: empties DIR and makes in it the folders of one user's session: home,
# data, run (the runtime folder), cache and config, DIR and run readable by this user alone.
make_private_folders() {
  rm -rf "$1"
  mkdir -p "$1/home" "$1/data" "$1/run" "$1/cache" "$1/config"
  chmod 700 "$1" "$1/run"
}

# use_private_folders DIR: points HOME and the XDG folders at those of make_private_folders DIR.
use_private_folders() {
  export HOME="$1/home" XDG_DATA_HOME="$1/data" XDG_RUNTIME_DIR="$1/run"
  export XDG_CACHE_HOME="$1/cache" XDG_CONFIG_HOME="$1/config"
}

# open_session NAME SUMMARY PREFIX FIRST LAST ARTEFACTS: the stage outside the session bus. Makes
# the run's own short, private folder, run_root (mktemp's /tmp/PREFIX.XXXXXX), with the folders
# of the X server, the session bus and all they start in run_root/session (HOME and the XDG
# folders point there: nothing depends on where the checkout lives, and nothing touches the
# invoking user's folders); starts Xvfb on a free display from FIRST to LAST, its output in
# ARTEFACTS/xvfb.log; exports DISPLAY and the settings below, and says "NAME: display ...". On
# exit Xvfb is stopped and run_root removed. When a step fails it says so in a line beginning
# "NAME: ", then prints SUMMARY (the runner's closing line for a run that failed) and returns 1.
open_session() {
  local name=$1 summary=$2 prefix=$3 first=$4 last=$5 artefacts=$6
  run_root=$(mktemp -d "/tmp/$prefix.XXXXXX") || {
    echo "$name: cannot make a private folder under /tmp"
    echo "$summary"
    return 1
  }
  make_private_folders "$run_root/session"
  chmod 700 "$run_root"
  use_private_folders "$run_root/session"
  trap close_session EXIT

  start_xvfb "$first" "$last" "$artefacts/xvfb.log"
  if [[ -z "$xvfb_pid" ]]; then
    echo "$name: cannot start Xvfb; see $artefacts/xvfb.log"
    echo "$summary"
    return 1
  fi
  export DISPLAY=":$display_number"
  # The accessibility bus stays off: nothing in the runs reads it, and starting it for every
  # program costs time. One end-to-end case (app_session_end) turns it on and runs the program
  # with it, as a user of assistive technology does.
  export NO_AT_BRIDGE=1 GTK_A11Y=none
  # Xvfb has no GPU: WebKit's DMA-BUF renderer falls back slowly there, and a page that
  # composites (the service's root page does) takes several times longer to paint its first
  # frame.
  export WEBKIT_DISABLE_DMABUF_RENDERER=1
  echo "$name: display $DISPLAY, artefacts in $artefacts"
}

# close_session: stops the X server of open_session and removes run_root.
close_session() {
  [[ -n "${xvfb_pid:-}" ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$run_root"
}

# start_window_manager LOG: starts openbox, its output in LOG, sets window_manager_pid and waits
# (up to 10 s) until it is up: once it has named itself on the root window.
start_window_manager() {
  openbox --sm-disable >"$1" 2>&1 &
  window_manager_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# start_tray_host BUILD_DIR NOTIFICATIONS LOG: starts the stand-in for the desktop's tray host
# and notification server (tarnwick_tray_host of BUILD_DIR), which writes one JSON line per
# notification to NOTIFICATIONS (emptied first) and its own output to LOG; sets tray_host_pid and
# waits (up to 20 s) until it says it is ready.
start_tray_host() {
  : >"$2"
  "$1/tests/e2e/tarnwick_tray_host" serve --notifications "$2" >"$3" 2>&1 &
  tray_host_pid=$!
  for _ in $(seq 200); do
    grep -q '^ready' "$3" && break
    sleep 0.1
  done
}
