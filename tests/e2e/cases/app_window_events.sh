# The window events the desktop causes, on the real program: files dragged from another program
# over the main window and dropped there (enter with the paths, over with a position, drop with
# the paths) or taken away again (leave), and the system theme and scale factor changed through
# an X settings daemon, as a desktop's settings service does. The scale factor is checked in the
# mini window, whose fixed size still fits on the screen at scale 2 (the main window's minimum
# size does not, and the window manager then shrinks it at its own time).

command -v xsettingsd >/dev/null || skip "xsettingsd is not installed (scripts/install-deps)"
drag_source="$E2E_BUILD_DIR/tests/e2e/tarnwick_drag_source"
[[ -x "$drag_source" ]] || skip "the drag source is not built"

# settings THEME SCALE: writes the X settings daemon's configuration.
settings_file="$E2E_CASE_DIR/xsettingsd.conf"
settings() {
  printf 'Net/ThemeName "%s"\nGdk/WindowScalingFactor %s\n' "$1" "$2" >"$settings_file"
}
settings Adwaita 1
start_program xsettingsd xsettingsd -c "$settings_file"
xsettingsd_pid=$PROGRAM_PID
wait_for_line "$E2E_CASE_DIR/xsettingsd.err" 'Took ownership of selection' 10 ||
  abort "the X settings daemon did not start: $(cat "$E2E_CASE_DIR/xsettingsd.err")"
# change_settings THEME SCALE: new settings, which the daemon sends to every program at once.
change_settings() {
  settings "$1" "$2"
  kill -HUP "$xsettingsd_pid"
}

page=/test/run.html?script=window-events
start_tarnwick --override "/=$page&role=main" --override "/mini=$page&role=mini"
main=$(find_window "$MAIN_TITLE" 30) || abort "the main window did not appear: $(tail -n 5 "$E2E_CASE_DIR/tarnwick.err")"
mini=$(find_window "$MINI_TITLE" 30) || abort "the main page did not open the mini window"
wait_report listening 2 30 || abort "the pages did not start listening"
xdotool windowmove --sync "$main" 0 0
main_size=$(window_size "$main")
origin=$(window_position "$main")
origin_x=${origin%,*} origin_y=${origin#*,}

files="$E2E_CASE_DIR/files"
mkdir -p "$files"
first="$files/a file with blanks.txt"
second="$files/second.txt"
echo one >"$first"
echo two >"$second"
start_program drag_source "$drag_source" "$first" "$second"
wait_for_line "$E2E_CASE_DIR/drag_source.out" '^ready' 10 || abort "the drag source did not start"
source_window=$(find_window '^Tarnwick drag source$' 10) || abort "the drag source has no window"
# Beside the main window, not over it (the screen is 1600 pixels wide).
xdotool windowsize --sync "$source_window" 120 120 \
  windowmove --sync "$source_window" $((origin_x + ${main_size%x*} + 20)) 20
source_position=$(window_position "$source_window")
source_x=$((${source_position%,*} + 60)) source_y=$((${source_position#*,} + 60))
# The mini window stays above the others: low on the right, away from the drags' path.
xdotool windowmove --sync "$mini" 1100 380

# window_has_size WID WIDTHxHEIGHT
window_has_size() {
  [[ "$(window_size "$1")" == "$2" ]]
}

# drags_ended COUNT: the drag source saw at least COUNT drags end.
drags_ended() {
  (($(grep -c '^drag-end' "$E2E_CASE_DIR/drag_source.out") >= $1))
}

# glide X Y: moves the pointer to X,Y in small steps, as a hand does (XDND follows motion).
glide() {
  local X Y step steps=25
  eval "$(xdotool getmouselocation --shell | grep -E "^(X|Y)=")"
  for ((step = 1; step <= steps; step++)); do
    xdotool mousemove $((X + ($1 - X) * step / steps)) $((Y + ($2 - Y) * step / steps))
    sleep 0.03
  done
}

# drag_from_source X Y: presses on the drag source and glides the pointer to X,Y (screen).
drag_from_source() {
  xdotool mousemove "$source_x" "$source_y"
  sleep 0.2
  xdotool mousedown 1
  glide $((source_x - 20)) $((source_y + 10))
  glide "$1" "$2"
  sleep 0.3
}

log "files dropped on the window"
drag_from_source $((origin_x + 300)) $((origin_y + 200))
expect "the page heard the drag enter" wait_report drag-enter 1 10
expect "with both paths" has_report drag-enter "\"paths\":[\"$first\",\"$second\"]"
expect "and then the drag over it" wait_report drag-over 1 10
expect "at a position inside the window" has_report drag-over '"position":{"x":'
xdotool mousemove $((origin_x + 302)) $((origin_y + 202))
sleep 0.2
xdotool mouseup 1
expect "the page heard the drop" wait_report drag-drop 1 10
expect "with both paths" has_report drag-drop "\"paths\":[\"$first\",\"$second\"]"
expect "at the drop position" has_report drag-drop '"position":{"x":302,"y":202}'
expect "the source saw the drag end" wait_until 10 drags_ended 1
expect_eq "no leave for a drop" "$(report_count drag-leave)" "0"

log "files dragged over the window and away"
drag_from_source $((origin_x + 300)) $((origin_y + 200))
expect "the page heard the second drag enter" wait_report drag-enter 2 10
glide "$source_x" "$source_y"
expect "and leave" wait_report drag-leave 1 10
expect "with a null payload" has_report drag-leave '"payload":null'
xdotool mouseup 1
expect "the source saw the drag end" wait_until 10 drags_ended 2
expect_eq "one drop only" "$(report_count drag-drop)" "1"
screenshot dragged

log "the system theme"
change_settings Adwaita-dark 1
expect "the page heard the dark theme" wait_until 10 has_report theme-changed '"payload":"dark"'
change_settings Adwaita 1
expect "and the light theme again" wait_until 10 has_report theme-changed '"payload":"light"'

log "the scale factor"
change_settings Adwaita 2
# scale_heard WINDOW FACTOR: the page in this window heard the scale factor change to FACTOR.
scale_heard() {
  reports scale-change | grep -F "\"window\":\"$1\"" | grep -qF "\"scaleFactor\":$2,"
}
expect "the page heard the new scale factor" wait_until 10 scale_heard mini 2
scaled=$(reports scale-change | grep -F '"window":"mini"' | head -n 1)
expect_eq "the size it gives is twice the logical one, in physical pixels" \
  "$(jq -c '.data.payload.size | [.width, .height]' <<<"$scaled")" \
  "$(jq -c '.data | [.innerWidth * 2, .innerHeight * 2]' <<<"$scaled")"
expect "and the window has that size on the screen" wait_until 10 window_has_size "$mini" \
  "$(jq -r '.data.payload.size | "\(.width)x\(.height)"' <<<"$scaled")"
expect "the main window heard it too" wait_until 10 scale_heard main 2
screenshot scaled
change_settings Adwaita 1
expect "back to scale 1" wait_until 10 scale_heard mini 1

expect_eq "no page error" "$(report_count page-error)$(report_count unhandled-rejection)$(report_count listen-error)" "000"
finish
