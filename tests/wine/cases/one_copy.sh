# The one-copy claim of tarnwick.exe: the running copy holds the mutex
# Local\com.tarnwick.desktop.instance and the message-only window of the class
# com.tarnwick.desktop.instance; a second start asks it to bring its main window forward and ends
# with 0, making no window of its own. The real tarnwick.exe runs here, on the fake engine's
# WebView2Loader.dll (tests/wine/fake_webview2_loader.cpp) in a folder of its own. Loaded by
# run_wine.sh, which provides the helpers and runs case_one_copy.

# How many visible X windows are titled exactly TITLE.
visible_windows() { visible_window_ids "$1" | wc -l; }
is_minimised() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
is_restored() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' && ! is_minimised "$1"
}

case_one_copy() {
  local loader=$build_dir/tests/wine/fake-webview2/WebView2Loader.dll
  [[ -f $product && -f $loader ]] || { bad "tarnwick.exe and the fake engine's loader are built"; return; }
  local folder=$work/one-copy
  mkdir -p "$folder"
  cp "$product" "$loader" "$folder/"
  local program=$folder/tarnwick.exe

  local main
  start_until_window main Tarnwick "$work/one_copy.first.out" "$work/one_copy.first.err" \
    wine "$program" || { bad "the first copy's main window appears"; return; }
  local first=$STARTED_PID
  ok "the first copy's main window appears"

  # Someone else's window in front: the mini window, which takes the foreground.
  choose_tray_item left 2
  wait_for foreground_is "鷺影 迷你看盤" || bad "the mini window takes the foreground"
  wine "$program" >"$work/one_copy.second.out" 2>"$work/one_copy.second.err" &
  exit_status $!
  expect_eq "a second start ends with status 0" "$EXIT_STATUS" 0
  wait_for foreground_is Tarnwick
  expect_eq "the first copy's main window comes forward" "$(foreground_title)" Tarnwick
  [[ -n ${TARNWICK_WINE_SCREENSHOTS:-} ]] &&
    import -window root "$TARNWICK_WINE_SCREENSHOTS/one-copy.png" 2>/dev/null
  expect_eq "one main window" "$(visible_windows Tarnwick)" 1
  expect_eq "one mini window" "$(visible_windows "鷺影 迷你看盤")" 1
  expect_eq "no dialog of the second start" "$(window_id Error)" ""

  # Minimised: a later start restores it.
  xdotool windowminimize "$main"
  wait_for is_minimised "$main" || bad "the main window is minimised"
  wine "$program" >"$work/one_copy.third.out" 2>"$work/one_copy.third.err" &
  exit_status $!
  expect_eq "a start while it is minimised ends with status 0" "$EXIT_STATUS" 0
  wait_for is_restored "$main"
  expect_eq "the minimised main window is restored" "$(is_restored "$main" && echo restored)" restored
  wait_for foreground_is Tarnwick
  expect_eq "and is the foreground window" "$(foreground_title)" Tarnwick
  expect_eq "still one main window" "$(visible_windows Tarnwick)" 1
  expect_eq "nothing on the later starts' standard error" \
    "$(cat "$work/one_copy.second.err" "$work/one_copy.third.err")" ""

  expect_eq "the first copy still runs" "$(kill -0 "$first" 2>/dev/null && echo running)" running
  choose_tray_item left 3
  exit_status "$first"
  expect_eq "the first copy's quit item ends it with status 0" "$EXIT_STATUS" 0
}
