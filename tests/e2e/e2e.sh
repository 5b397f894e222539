#!/usr/bin/env bash
# End-to-end checks of a clock program under Xvfb (1280x800x24) with openbox and xcompmgr.
#
#   e2e.sh CHECK PROGRAM SETTINGS_FILE PROBE
#
# CHECK is one of: appear, menu, drag_exit, sigterm, compositor_changes, second_instance,
# off_screen, tooltip, info_panel and info_panel_scale2 (these need HX_E2E_INFO_SERVER, the
# loopback weather service); scene and scene_scale2 are for the scene host's demo
# (hx_e2e_scene_demo). PROGRAM runs with HOME and
# XDG_CONFIG_HOME in a fresh temp dir; SETTINGS_FILE is the name of the file it writes under
# $XDG_CONFIG_HOME/Brightfen/Horalux at exit. PROBE is hx_e2e_probe. With HX_E2E_EXPECT_LIB
# set, the appear check also wants that library mapped into the program. Screenshots are kept in
# $HX_E2E_ARTIFACTS (default: the temp dir, which is kept when a check fails).
set -uo pipefail

check=$1 program=$2 settings_name=$3 probe=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/hx-e2e-$check.XXXXXX")
artifacts=${HX_E2E_ARTIFACTS:-$work}
mkdir -p "$artifacts"
helpers=()
app_pid=""
failed=0

log() { echo "e2e[$check]: $*"; }

cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do kill "${helpers[$i]}" 2>/dev/null; done
  wait 2>/dev/null
  if [ $failed -eq 0 ] && [ "$artifacts" != "$work" ]; then rm -rf "$work"; fi
  if [ $failed -eq 0 ] && [ "$artifacts" = "$work" ] && [ -z "${HX_E2E_KEEP:-}" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

screenshot() { [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$artifacts/$1.png" 2>/dev/null || true; }

fail() {
  failed=1
  log "FAIL: $*"
  screenshot failure
  log "windows:"; "$probe" windows 2>&1 | sed 's/^/  /'
  log "program output:"; sed 's/^/  /' "$work/program.out" 2>/dev/null | tail -n 40
  log "kept in $work"
  exit 1
}

# Polls a command until it succeeds; $1 is the limit in tenths of a second.
wait_for() {
  local tenths=$1
  shift
  for ((t = 0; t < tenths; t++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

start_desktop() {
  # A display number of our own. Xvfb's lock file decides who gets one: a server that loses
  # the race exits, and we try another. (-displayfd races under parallel starts here.)
  local n pid attempt
  unset DISPLAY
  for attempt in $(seq 1 20); do
    n=$((200 + RANDOM % 700))
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    pid=$!
    for ((t = 0; t < 100; t++)); do
      kill -0 "$pid" 2>/dev/null || break
      xprop -display ":$n" -root >/dev/null 2>&1 && break
      sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null && xprop -display ":$n" -root >/dev/null 2>&1; then
      helpers+=("$pid")
      export DISPLAY=":$n"
      break
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  [ -n "${DISPLAY:-}" ] || fail "Xvfb did not start"
  HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
  helpers+=($!)
  wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
  [ "${1:-}" = without_compositor ] || start_compositor
  # The work area as the window manager publishes it: "x, y, width, height" of desktop 0.
  read -r wa_x wa_y wa_w wa_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,/ /g')
  [ -n "${wa_w:-}" ] || fail "no _NET_WORKAREA"
}

start_compositor() {
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  helpers+=($!)
  wait_for 100 "$probe" composited || fail "xcompmgr did not take the compositing selection"
}

# The width of the window's bounding shape (its whole width when it has none).
bounding_width() {
  xwininfo -shape -id "$1" | awk -v full="${2:-0}" '
    /Window shape extents:/ { split($4, g, "x"); w = g[1] }
    END { print (w == "" ? full : w) }'
}

start_program() {
  [ -x "$program" ] || fail "$program is not built"
  mkdir -p "$work/home" "$work/config"
  start_time=$(date +%s.%N)
  run_program "$work/program.out" &
  app_pid=$!
}

# The program in this check's own home, settings, log and runtime folders.
run_program() {
  mkdir -p -m 700 "$work/runtime"
  exec env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
    XDG_RUNTIME_DIR="$work/runtime" HORALUX_LOG="$work/horalux.log" HORALUX_TRACE_UI=1 GDK_BACKEND=x11 \
    NO_AT_BRIDGE=1 "$program" >"$1" 2>&1
}

# The program's window: "0xID x y w h" of the mapped window named Horalux that is not a menu.
clock_window() {
  "$probe" windows | awk '$7 == "Horalux" && $6 != "_NET_WM_WINDOW_TYPE_POPUP_MENU" { print $1, $2, $3, $4, $5; exit }'
}
menu_window() { "$probe" windows | awk '$6 == "_NET_WM_WINDOW_TYPE_POPUP_MENU" { print $1, $2, $3, $4, $5; exit }'; }

clock_visible() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended early"
  local w
  w=$(clock_window) || return 1
  [ -n "$w" ] || return 1
  set -- $w
  [ "$("$probe" alpha "$1" 0 0 "$4" "$5")" -gt 0 ]
}

# Waits for the face and sets win, win_x, win_y, win_w, win_h and spot_x, spot_y (screen).
wait_for_clock() {
  wait_for 60 clock_visible || fail "no visible clock window within 6 s"
  read -r win win_x win_y win_w win_h < <(clock_window)
  local sx sy
  read -r sx sy < <("$probe" spot "$win" solid) || fail "no solid spot on the digits"
  spot_x=$((win_x + sx))
  spot_y=$((win_y + sy))
}

near() { local d=$(($1 - $2)); [ ${d#-} -le "$3" ]; }

# A DWORD value of the settings file ("Name"=dword:0000001e, names without regard to case, as
# the registry stand-in writes them), as a signed 32-bit number.
setting() {
  local hex v
  hex=$(grep -i -m 1 -E "^[[:space:]]*\"$1\"[[:space:]]*=[[:space:]]*dword:" "$settings_file" | sed -E 's/.*dword:[[:space:]]*([0-9a-fA-F]+).*/\1/')
  [ -n "$hex" ] || return 0
  v=$((16#$hex))
  ((v >= 2147483648)) && v=$((v - 4294967296))
  echo "$v"
}

expect_exit_and_settings() {
  local want_left=$1 want_top=$2
  local code=0
  for ((t = 0; t < 50; t++)); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not exit within 5 s"
  wait "$app_pid" || code=$?
  app_pid=""
  [ "$code" -eq 0 ] || fail "the program exited with status $code"
  settings_file=$(find "$work/config" -type f -name "$settings_name" | head -n 1)
  [ -n "$settings_file" ] || fail "no $settings_name written under XDG_CONFIG_HOME"
  local top left
  top=$(setting Frmtop) left=$(setting FrmLeft)
  near "${left:-99999}" "$want_left" 2 || fail "FrmLeft is '${left:-}', expected $want_left ($(cat "$settings_file"))"
  near "${top:-99999}" "$want_top" 2 || fail "Frmtop is '${top:-}', expected $want_top"
  log "settings written: FrmLeft=$left Frmtop=$top"
}

open_menu() {
  # The pointer comes to rest first (see click_panel).
  xdotool mousemove "${1:-$spot_x}" "${2:-$spot_y}"
  sleep 0.2
  xdotool click 3
  wait_for 30 sh -c "\"$probe\" windows | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU" || fail "no menu after a right click"
  read -r menu menu_x menu_y menu_w menu_h < <(menu_window)
}

command -v Xvfb >/dev/null || { echo "e2e: Xvfb missing (scripts/install-deps.sh installs it)"; exit 1; }
if [ "$check" = compositor_changes ]; then start_desktop without_compositor; else start_desktop; fi
if [ "$check" = second_instance ]; then
  # A hand-written settings file that the second start must leave exactly as it is.
  mkdir -p "$work/config/Brightfen/Horalux"
  printf '; mine\n"Frmtop"=dword:00000064\n"City"="上海"\n' >"$work/config/Brightfen/Horalux/$settings_name"
  cp -p "$work/config/Brightfen/Horalux/$settings_name" "$work/settings.before"
fi
if [ "$check" = off_screen ]; then
  # A stored top far below the screen and the largest face.
  mkdir -p "$work/config/Brightfen/Horalux"
  printf '"Frmtop"=dword:00001388\n"FontSize"=dword:0000005a\n' >"$work/config/Brightfen/Horalux/$settings_name"
fi
if [ "$check" = info_panel_scale2 ]; then
  # The clock near the bottom-right corner (a stored top far below the screen, pulled up to the
  # work area's bottom): the panel's wish, 60 below the clock's top, is off the screen.
  mkdir -p "$work/config/Brightfen/Horalux"
  printf '"Frmtop"=dword:00001388\n' >"$work/config/Brightfen/Horalux/$settings_name"
fi
[ "$check" = scene_scale2 ] || [ "$check" = info_panel_scale2 ] && export GDK_SCALE=2
case $check in
info_panel*)
  # The weather and horoscope services on loopback, before the program's first fetch.
  [ -x "${HX_E2E_INFO_SERVER:-}" ] || fail "HX_E2E_INFO_SERVER is not set to the loopback server"
  "$HX_E2E_INFO_SERVER" >"$work/server.out" 2>&1 &
  helpers+=($!)
  wait_for 50 grep -q '^http://' "$work/server.out" || fail "the loopback server did not start"
  export HORALUX_WEATHER_URL=$(head -n 1 "$work/server.out") HORALUX_ASTRO_URL=$(head -n 1 "$work/server.out")
  unset http_proxy HTTP_PROXY all_proxy ALL_PROXY
  ;;
esac
start_program

# The scene demo's window: "0xID x y w h".
scene_window() { "$probe" windows | awk '$7 == "HoraluxSceneDemo" { print $1, $2, $3, $4, $5; exit }'; }
scene_visible() {
  kill -0 "$app_pid" 2>/dev/null || fail "the demo ended early"
  local w
  w=$(scene_window) || return 1
  [ -n "$w" ] || return 1
  set -- $w
  [ "$("$probe" alpha "$1" 0 0 "$4" "$5")" -gt 0 ]
}
said() { grep -qx "$1" "$work/program.out"; }

# Whether every visible pixel of the clock lies within the work area's bottom and right edges.
face_inside() {
  read -r win win_x win_y win_w win_h < <(clock_window)
  local bottom=$((wa_y + wa_h)) right=$((wa_x + wa_w))
  [ $((win_y + win_h)) -le "$bottom" ] && [ "$win_y" -ge "$wa_y" ] || return 1
  [ $((win_x + win_w)) -le "$right" ] && return 0
  [ "$("$probe" alpha "$win" $((right - win_x)) 0 $((win_x + win_w - right)) "$win_h")" -eq 0 ]
}

case $check in
appear)
  wait_for_clock
  elapsed=$(awk -v a="$start_time" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  log "clock visible at $win_x,$win_y (${win_w}x$win_h) after ${elapsed}s"
  screenshot appear
  near "$win_x" $((wa_w - 280)) 2 || fail "left edge $win_x, expected $((wa_w - 280))"
  near "$win_y" 30 2 || fail "top edge $win_y, expected 30"
  state=$(xprop -id "$win" _NET_WM_STATE)
  for s in ABOVE SKIP_TASKBAR SKIP_PAGER; do
    echo "$state" | grep -q "_NET_WM_STATE_$s" || fail "window state lacks $s: $state"
  done
  # The package test: the program must have bound this very almanac library.
  if [ -n "${HX_E2E_EXPECT_LIB:-}" ]; then
    wait_for 30 grep -qF "$HX_E2E_EXPECT_LIB" "/proc/$app_pid/maps" ||
      fail "$HX_E2E_EXPECT_LIB is not mapped: $(grep -F libalmanac "/proc/$app_pid/maps" | head -n 1)"
    log "bound $HX_E2E_EXPECT_LIB"
  fi
  ;;
menu)
  wait_for_clock
  # A faint halo pixel takes the mouse like the digits do: the input shape is alpha > 0.
  read -r fx fy < <("$probe" spot "$win" faint) || fail "no faint (halo) pixels on the face"
  open_menu $((win_x + fx)) $((win_y + fy))
  spot_x=$((win_x + fx)) spot_y=$((win_y + fy))
  screenshot menu
  log "menu at $menu_x,$menu_y (${menu_w}x$menu_h) after a click at $spot_x,$spot_y"
  near "$menu_x" "$spot_x" 40 || fail "menu left $menu_x is not at the pointer ($spot_x)"
  near "$menu_y" "$spot_y" 40 || fail "menu top $menu_y is not at the pointer ($spot_y)"
  [ "$menu_h" -ge $((7 * 16)) ] && [ "$menu_w" -ge 60 ] || fail "menu of ${menu_w}x$menu_h cannot hold seven items"
  wait_for 20 grep -q "menu: shown" "$work/horalux.log" || fail "the program did not log the menu it showed"
  shown=$(grep "menu: shown" "$work/horalux.log" | tail -n 1)
  want="显示天气 | 星座运势 | 黄历信息 | 定时任务 | 设置... | 查看更新 | 退出程序"
  [ "${shown#*shown: }" = "$want" ] || fail "menu items: '${shown#*shown: }', expected '$want'"
  xdotool key Escape
  wait_for 20 sh -c "! \"$probe\" windows | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU" || fail "Escape did not close the menu"
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the menu closed"
  # Fully transparent pixels let the mouse through to the desktop.
  read -r cx cy < <("$probe" spot "$win" clear) || fail "no transparent strip on the face"
  shown_before=$(grep -c "menu: shown" "$work/horalux.log")
  xdotool mousemove $((win_x + cx)) $((win_y + cy)) click 3
  sleep 0.7
  [ "$(grep -c "menu: shown" "$work/horalux.log")" -eq "$shown_before" ] ||
    fail "a right click on a transparent pixel reached the clock"
  xdotool key Escape
  ;;
drag_exit)
  wait_for_clock
  # The clock draws the next minutes ahead once it is up; on a loaded machine that keeps its
  # loop busy long enough for the window manager's move to start a step or two late. Drag once
  # it is done (the demo has no warm-up and logs no such line).
  if [ "$(basename "$program")" = horalux ]; then
    wait_for 100 grep -q "drawn ahead" "$work/horalux.log" || true
  fi
  x0=$win_x y0=$win_y
  xdotool mousemove "$spot_x" "$spot_y" mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5; do
    xdotool mousemove $((spot_x - 40 * step)) $((spot_y + 30 * step))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  wait_for 20 sh -c "[ \"\$(\"$probe\" windows | awk '\$1 == \"$win\" { print \$2 }')\" != $x0 ]" ||
    fail "the window did not move with the drag"
  sleep 0.3
  read -r win win_x win_y win_w win_h < <(clock_window)
  log "dragged from $x0,$y0 to $win_x,$win_y"
  # The window follows the pointer from the press, or from the first move with the button
  # held (then it misses the first step of 40,30).
  dx=$((win_x - x0)) dy=$((win_y - y0))
  ((dx <= -154 && dx >= -206)) || fail "dragged by $dx horizontally, expected -160..-200"
  ((dy >= 114 && dy <= 156)) || fail "dragged by $dy vertically, expected 120..150"
  screenshot dragged
  read -r sx sy < <("$probe" spot "$win" solid) || fail "no solid spot on the moved digits"
  spot_x=$((win_x + sx)) spot_y=$((win_y + sy))
  open_menu
  # From a fresh menu, Up selects the last item: "退出程序".
  xdotool key Up
  sleep 0.1
  xdotool key Return
  expect_exit_and_settings "$win_x" "$win_y"
  ;;
sigterm)
  wait_for_clock
  kill -TERM "$app_pid"
  expect_exit_and_settings "$win_x" "$win_y"
  ;;
compositor_changes)
  # Without a compositor an RGBA window shows black where it is transparent, so the bounding
  # shape cuts the face out; once a compositor runs the alpha channel does it instead.
  wait_for_clock
  shaped=$(bounding_width "$win" "$win_w")
  log "without a compositor: window ${win_w} wide, bounding shape ${shaped} wide"
  [ -n "$shaped" ] && [ "$shaped" -lt "$win_w" ] || fail "no bounding shape without a compositor"
  screenshot without_compositor
  start_compositor
  unshaped() { [ "$(bounding_width "$win" "$win_w")" = "$win_w" ]; }
  wait_for 30 unshaped || fail "the bounding shape stayed after the compositor started"
  log "with a compositor: bounding shape $(bounding_width "$win" "$win_w") wide"
  clock_visible || fail "the face is gone after the compositor started"
  ;;
scene | scene_scale2)
  # The demo form of tests/e2e/demo_scene.txt: 300x220 at 200,150 (logical pixels).
  wait_for 60 scene_visible || fail "no visible scene window within 6 s"
  read -r win win_x win_y win_w win_h < <(scene_window)
  log "scene window at $win_x,$win_y (${win_w}x$win_h)"
  screenshot "$check"
  opaque=$("$probe" alpha "$win" 0 0 "$win_w" "$win_h")
  log "pixels with alpha: $opaque"
  if [ "$check" = scene_scale2 ]; then
    [ "$win_w" -eq 600 ] && [ "$win_h" -eq 440 ] || fail "at scale 2 the window is ${win_w}x$win_h, expected 600x440"
    exit 0
  fi
  [ "$win_w" -eq 300 ] && [ "$win_h" -eq 220 ] || fail "the window is ${win_w}x$win_h, expected 300x220"
  [ "$opaque" -gt 50000 ] || fail "only $opaque pixels with alpha"
  # A press on the translucent background, where no object takes the mouse, moves the window.
  x0=$win_x y0=$win_y
  xdotool mousemove $((win_x + 8)) $((win_y + 8)) mousedown 1
  sleep 0.4
  for step in 1 2 3 4 5; do
    xdotool mousemove $((win_x + 8 + 20 * step)) $((win_y + 8 + 12 * step))
    sleep 0.1
  done
  # On a loaded machine the window manager may take the pointer after the last step: one more
  # motion, then the button stays down until the window has moved.
  sleep 0.3
  xdotool mousemove $((win_x + 9 + 100)) $((win_y + 9 + 60))
  wait_for 30 sh -c "[ \"\$(\"$probe\" windows | awk '\$1 == \"$win\" { print \$2 }')\" != $x0 ]"
  moved=$?
  xdotool mouseup 1
  [ $moved -eq 0 ] || fail "a press on the background did not move the window"
  read -r win win_x win_y win_w win_h < <(scene_window)
  log "dragged from $x0,$y0 to $win_x,$win_y"
  ((win_x - x0 >= 70 && win_y - y0 >= 40)) || fail "moved by $((win_x - x0)),$((win_y - y0)), expected about 100,60"
  # A click on FieldA (at 30..100, 60..84 in the window) reaches it and focuses it.
  xdotool mousemove $((win_x + 60)) $((win_y + 70)) click 1
  wait_for 20 said "click FieldA" || fail "the click did not reach FieldA"
  said "focus FieldA" || fail "FieldA did not take the focus"
  xdotool key Tab
  wait_for 20 said "focus FieldB" || fail "Tab did not move the focus to FieldB"
  # The keyboard gets keys for 你 and 好 first: xdotool would otherwise map each character to a
  # spare keycode for its press and map it back at once, which a slow client reads after the
  # change (and sees another character, or none).
  xmodmap -e "keycode 247 = U4F60 U4F60" -e "keycode 248 = U597D U597D"
  sleep 0.5
  xdotool type --delay 100 '你好'
  wait_for 30 said "char FieldB 好" || fail "typed Chinese text did not reach FieldB"
  said "char FieldB 你" || fail "the first typed character is missing"
  screenshot scene_typed
  ;;
second_instance)
  wait_for_clock
  x0=$win_x y0=$win_y
  settings_file=$work/config/Brightfen/Horalux/$settings_name
  code=0
  timeout 10 bash -c "$(declare -f run_program); work='$work' program='$program' run_program '$work/second.out'" || code=$?
  [ "$code" -eq 0 ] || fail "the second start exited with status $code: $(cat "$work/second.out")"
  grep -q "already running (pid $app_pid)" "$work/second.out" ||
    fail "the second start did not report the first: $(cat "$work/second.out")"
  wait_for 20 grep -q "asked this clock to show itself" "$work/horalux.log" ||
    fail "the first clock did not log the request"
  sleep 1 # the blink is over
  kill -0 "$app_pid" 2>/dev/null || fail "the first clock ended"
  cmp -s "$settings_file" "$work/settings.before" || fail "the second start changed the settings file"
  [ "$(stat -c %Y "$settings_file")" = "$(stat -c %Y "$work/settings.before")" ] || fail "the settings file was rewritten"
  [ -z "$(find "$work/config" -name '*.tmp-*' -o -name '*.corrupt-*')" ] || fail "files appeared beside the settings"
  wait_for 20 clock_visible || fail "the face is not shown after the blink"
  read -r win win_x win_y win_w win_h < <(clock_window)
  [ "$win_x,$win_y" = "$x0,$y0" ] || fail "the face moved from $x0,$y0 to $win_x,$win_y"
  log "second start: $(grep instance: "$work/second.out" | tail -n 1)"
  kill -TERM "$app_pid"
  expect_exit_and_settings "$win_x" "$win_y"
  ;;
info_panel | info_panel_scale2)
  scale=1
  [ "$check" = info_panel_scale2 ] && scale=2
  wait_for_clock
  sleep 1.5
  open_menu
  # The pointer stays on the digits, where it came to rest just before the click: their
  # tooltip must not open over the menu.
  sleep 1
  if "$probe" windows | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; then
    screenshot "${check}_tooltip_over_menu"
    fail "the digits' tooltip opened over the menu"
  fi
  # From a fresh menu, Down selects the first item: "显示天气".
  xdotool key Down
  sleep 0.1
  xdotool key Return
  panel_window() { "$probe" windows | awk '$7 " " $8 " " $9 == "Horalux - info" { print $1, $2, $3, $4, $5; exit }'; }
  panel_visible() {
    local w
    w=$(panel_window)
    [ -n "$w" ] || return 1
    set -- $w
    [ "$("$probe" alpha "$1" 0 0 "$4" "$5")" -gt 0 ]
  }
  wait_for 60 panel_visible || fail "no info panel after choosing 显示天气"
  # The first fetch (at start) or the next one fills the weather page from the loopback service.
  wait_for 100 grep -q "info panel: page 0: 北京 | 天气：晴" "$work/horalux.log" ||
    fail "the weather page was not filled from the loopback service ($(grep 'info panel' "$work/horalux.log" | tail -n 1))"
  sleep 0.5
  read -r pan pan_x pan_y pan_w pan_h < <(panel_window)
  log "panel at $pan_x,$pan_y (${pan_w}x$pan_h), clock at $win_x,$win_y"
  [ "$pan_w" -eq $((280 * scale)) ] && [ "$pan_h" -eq $((330 * scale)) ] ||
    fail "the panel is ${pan_w}x$pan_h, expected $((280 * scale))x$((330 * scale))"
  near "$pan_x" $((win_x - 5 * scale)) 2 || fail "panel left $pan_x, expected clock left - 5 ($((win_x - 5 * scale)))"
  if [ "$check" = info_panel ]; then
    near "$pan_y" $((win_y + 60 * scale)) 2 || fail "panel top $pan_y, expected clock top + 60 ($((win_y + 60 * scale)))"
  else
    # The wish below the screen is moved up by the least amount: onto the work area's bottom.
    eval "$(xdotool getwindowgeometry --shell "$((pan))")"
    log "panel geometry (xdotool): $X,$Y ${WIDTH}x$HEIGHT on the 1280x800 screen; work area bottom $((wa_y + wa_h))"
    ((X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 800)) || fail "the panel at $X,$Y (${WIDTH}x$HEIGHT) is not inside the screen"
    near $((Y + HEIGHT)) $((wa_y + wa_h)) 2 || fail "the panel's bottom $((Y + HEIGHT)) is not on the work area's ($((wa_y + wa_h)))"
    ((win_y + 60 * scale + HEIGHT > 800)) || fail "the clock at $win_y did not put the panel's wish past the screen's bottom"
  fi
  opaque=$("$probe" alpha "$pan" 0 0 "$pan_w" "$pan_h")
  ((opaque > pan_w * pan_h * 8 / 10)) || fail "only $opaque of $((pan_w * pan_h)) panel pixels carry alpha"
  shot=$artifacts/$check.png
  # Brightness (0..1) of a box of the screenshot, in the panel's logical pixels.
  box() { convert "$shot" -crop "$(($3 * scale))x$(($4 * scale))+$((pan_x + $1 * scale))+$((pan_y + $2 * scale))" -colorspace Gray -format "%[fx:$5]" info:; }
  # The screen shows the panel once the compositor has drawn it, which on a loaded machine (or
  # a sanitized build) can come a few seconds after the window holds its pixels.
  for try in 1 2 3 4 5 6 7 8 9 10; do
    screenshot "$check"
    band=$(box 100 8 40 10 mean)
    awk -v v="$band" 'BEGIN { exit !(v < 0.45) }' && break
    sleep 0.5
  done
  paper=$(box 10 120 30 100 mean) ink=$(box 60 71 100 20 minima)
  log "dark band $band, paper $paper, darkest body pixel $ink"
  awk -v v="$band" 'BEGIN { exit !(v < 0.45) }' || fail "the title band is not dark ($band)"
  awk -v v="$paper" 'BEGIN { exit !(v > 0.85) }' || fail "the paper is not light ($paper)"
  awk -v v="$ink" 'BEGIN { exit !(v < 0.4) }' || fail "no body text on the page (darkest $ink)"
  # The next-page button (10,12 36x38) shows the horoscope, then the almanac; the close button
  # (241,15 29x29) hides the panel.
  # The pointer comes to rest before the press, as a hand's does: a press sent in the same
  # instant as the move into a fresh window was now and then taken by the window manager.
  click_panel() {
    xdotool mousemove $((pan_x + $1 * scale)) $((pan_y + $2 * scale))
    sleep 0.2
    xdotool click 1
  }
  click_panel 28 31
  wait_for 30 grep -q "info panel: page 1: .* | 整体运：3  幸运色：蓝色" "$work/horalux.log" || fail "the next-page button did not show the horoscope"
  sleep 0.3
  screenshot "${check}_astro"
  click_panel 28 31
  wait_for 30 grep -q "info panel: page 2: " "$work/horalux.log" || fail "the next-page button did not show the almanac"
  sleep 0.3
  screenshot "${check}_almanac"
  log "$(grep 'info panel: page 2' "$work/horalux.log" | tail -n 1)"
  click_panel 255 29
  panel_gone() { [ -z "$(panel_window)" ]; }
  wait_for 30 panel_gone || fail "the close button did not hide the panel"
  ;;
tooltip)
  # Resting on the digits opens the tooltip (a window of the tooltip type near the pointer);
  # moving off the face closes it.
  wait_for_clock
  xdotool mousemove $((spot_x - 3)) "$spot_y"
  sleep 0.1
  xdotool mousemove "$spot_x" "$spot_y"
  tip_window() { "$probe" windows | awk '$6 == "_NET_WM_WINDOW_TYPE_TOOLTIP" { print $1, $2, $3, $4, $5; exit }'; }
  wait_for 40 sh -c "\"$probe\" windows | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP" || fail "no tooltip over the digits"
  read -r tip tip_x tip_y tip_w tip_h < <(tip_window)
  log "tooltip at $tip_x,$tip_y (${tip_w}x$tip_h) for the pointer at $spot_x,$spot_y"
  screenshot tooltip
  near "$tip_y" "$spot_y" 80 || fail "the tooltip at $tip_y is not near the pointer ($spot_y)"
  ((tip_h >= 40 && tip_w >= 150)) || fail "a tooltip of ${tip_w}x$tip_h cannot hold the date, the lunar date and the time check"
  xdotool mousemove 10 700
  wait_for 30 sh -c "! \"$probe\" windows | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP" || fail "the tooltip stayed"
  ;;
off_screen)
  wait_for_clock
  log "clock at $win_x,$win_y (${win_w}x$win_h) in the work area ${wa_w}x$wa_h"
  face_inside || fail "the face at $win_x,$win_y (${win_w}x$win_h) is not whole inside the work area"
  screenshot off_screen_start
  # A panel takes the lower 200 rows: the window manager rewrites the work area.
  wa_h=$((wa_h - 200))
  area="$wa_x, $wa_y, $wa_w, $wa_h"
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$area, $area, $area, $area"
  wait_for 30 face_inside || fail "the face stayed at $win_x,$win_y after the work area shrank to ${wa_w}x$wa_h"
  log "after the work area shrank: $win_x,$win_y"
  screenshot off_screen_shrunk
  kill -TERM "$app_pid"
  expect_exit_and_settings "$win_x" "$win_y"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
log "passed"
