#!/usr/bin/env bash
# Starts the built emulator in a real X server, drives it with synthetic X
# input and checks that the panel reacts: the stand-by clock is dim, "1" (Stby)
# wakes it to full brightness, a wheel step on the dial shows the volume.
set -euo pipefail
panorin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

XDG_CONFIG_HOME=$work TZ=UTC "$panorin" >/dev/null 2>&1 &
app=$!
window=$(xdotool search --sync --name "Sonorel display emulator" | head -n 1)
sleep 1.5

snap() { xwd -silent -id "$window" -out "$work/$1.xwd"; python3 "$here/xwd_panel.py" "$work/$1.xwd"; }

read -r lit0 bright0 < <(snap standby)
echo "stand-by: lit $lit0, brightest $bright0"

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown --window "$window" 1
sleep 0.2
xdotool keyup --window "$window" 1
sleep 1.8
read -r lit1 bright1 < <(snap awake)
echo "awake: lit $lit1, brightest $bright1"

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 44)) $((HEIGHT - 62)) click 5
sleep 0.6
read -r lit2 bright2 < <(snap volume)
echo "volume: lit $lit2, brightest $bright2"

fail=0
[ "$bright0" -lt 100 ] || { echo "FAIL: stand-by panel is not dim"; fail=1; }
[ "$bright1" -gt 240 ] || { echo "FAIL: the wake did not brighten the panel"; fail=1; }
python3 - "$lit0" "$lit1" "$lit2" <<'PY' || fail=1
import sys
a, b, c = map(float, sys.argv[1:])
if a <= 0.005:
    sys.exit("FAIL: nothing drawn in stand-by")
if abs(c - b) < 0.003:
    sys.exit("FAIL: the dial changed nothing")
PY
[ "$fail" -eq 0 ] && echo "1 passed, 0 failed"
exit "$fail"
