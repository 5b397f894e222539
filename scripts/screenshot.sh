#!/usr/bin/env bash
# Makes the README's screenshot: the clock on a private Xvfb desktop (openbox, xcompmgr, a plain
# blue background) with its menu open, cropped to the top-right corner.
#
#   scripts/screenshot.sh [BUILD_DIR] [OUT.png]    defaults: build, docs/images/horalux.png
# (the program and the test probe must be built: cmake --build build --target horalux hx_e2e_probe)
# Environment: GDK_SCALE passes through to the program (HiDPI look); HX_SCREENSHOT_SCREEN
# (1280x800) the screen size; HX_SCREENSHOT_CROP (560x300+720+0) the part kept, "none" for the
# whole screen; HX_SCREENSHOT_ACTION menu (default), tooltip (the pointer rests on the digits)
# or none; HX_SCREENSHOT_SETTINGS a settings file to start with.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/images/horalux.png}
program=$build/app/horalux
probe=$build/tests/e2e/hx_e2e_probe
[ -x "$program" ] && [ -x "$probe" ] || { echo "screenshot: build horalux and hx_e2e_probe first" >&2; exit 1; }
for tool in Xvfb openbox xcompmgr xdotool import hsetroot; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/hx-screenshot.XXXXXX")
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3.
exec 3>"$work/display"
screen=${HX_SCREENSHOT_SCREEN:-1280x800}
crop=${HX_SCREENSHOT_CROP:-560x300+720+0}
action=${HX_SCREENSHOT_ACTION:-menu}
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
# A desktop-blue background that the compositor paints too (hsetroot sets _XROOTPMAP_ID).
hsetroot -add '#3a6ea5' -add '#1d3d5e' -gradient 90 >/dev/null 2>&1
HOME=$work openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
xcompmgr >/dev/null 2>&1 &
pids+=($!)
sleep 0.3

mkdir -p "$work/config" "$work/runtime"
if [ -n "${HX_SCREENSHOT_SETTINGS:-}" ]; then
  mkdir -p "$work/config/Brightfen/Horalux"
  cp "$HX_SCREENSHOT_SETTINGS" "$work/config/Brightfen/Horalux/settings.conf"
fi
chmod 700 "$work/runtime"
env HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" \
  HORALUX_LOG="$work/horalux.log" HORALUX_NTP_SERVER=127.0.0.1:9 HORALUX_WEATHER_URL=http://127.0.0.1:9 \
  HORALUX_ASTRO_URL=http://127.0.0.1:9 GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$program" >"$work/program.out" 2>&1 &
pids+=($!)

win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Horalux$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { cat "$work/program.out" >&2; echo "screenshot: the clock did not appear" >&2; exit 1; }
sleep 1.5 # a full second's face
eval "$(xdotool getwindowgeometry --shell "$win")"
# Right-click (or rest) on a digit stroke (the face lets the mouse through elsewhere).
read -r sx sy < <("$probe" spot "$(printf '0x%x' "$win")" solid)
case $action in
  menu) xdotool mousemove $((X + sx)) $((Y + sy)) click 3; sleep 0.8 ;;
  tooltip) xdotool mousemove $((X + sx - 2)) $((Y + sy)); sleep 0.2; xdotool mousemove $((X + sx)) $((Y + sy)); sleep 1.5 ;;
  *) ;;
esac
mkdir -p "$(dirname "$out")"
if [ "$crop" = none ]; then
  import -display "$DISPLAY" -window root "$out"
else
  import -display "$DISPLAY" -window root -crop "$crop" +repage "$out"
fi
echo "screenshot: $out (window at $X,$Y ${WIDTH}x$HEIGHT)"
cp "$work/horalux.log" "${out%.png}.log" 2>/dev/null || true
