#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X screen of its own, with a window manager, for
# tests of windows, menus and notification-area icons:
#   wine_run_on_screen.sh PREFIX ICU_FOLDER PROGRAM [ARGS...]   (the arguments of wine_run.sh)
# A Wine server started without a display gives every program that joins it a desktop without
# one, where no window can be made: the run first waits until the prefix's server has ended (its
# last program gone), so that this program starts a server of its own on the screen. Without a
# window manager Wine waits for one at every window it hides (seconds a window); openbox answers.
# The program's exit status is ours.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
WINEPREFIX=$(realpath -m "$1") timeout 120 wineserver -w || true
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 &
  manager=$!
  status=0
  "$0" "$@" || status=$?
  kill "$manager" 2>/dev/null
  exit "$status"' "$here/wine_run.sh" "$@"
