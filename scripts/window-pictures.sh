#!/usr/bin/env bash
# Draws the window pictures of the docs: the window (docs/window.png), the
# window with its remote (docs/remote.png), and the window with the device
# state, the redrawn areas and the remote (docs/devview.png). Starts the built
# program in its own X server with a fixed clock and a profile whose remote
# keys are learned, drives it with xdotool and takes the pictures with xwd.
# Usage: scripts/window-pictures.sh [PANORIN] (default build-release/panorin,
# built by scripts/run.sh). Needs Xvfb, xdotool, xwd and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
panorin=${1:-"$root/build-release/panorin"}
[ -x "$panorin" ] || { echo "window-pictures.sh: no program at $panorin (scripts/run.sh builds it)" >&2; exit 1; }
for tool in Xvfb xdotool xwd convert; do
    command -v "$tool" >/dev/null || { echo "window-pictures.sh: needs $tool" >&2; exit 1; }
done
convert -version 2>/dev/null | grep -q ImageMagick || { echo "window-pictures.sh: needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
app=""
xvfb=""
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1700x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xsetroot -solid "#303030"

# A profile with every remote code learned (function i sends 0x0110 + i).
{
    echo "[General]"
    for i in $(seq 0 40); do printf '%04x=%d\n' $((129 + i)) $((0x0110 + i)); done
} >"$work/profile.ini"

TZ=UTC QT_QPA_PLATFORM=xcb "$panorin" --settings "$work/profile.ini" >/dev/null 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --name "Sonorel display emulator" | head -n 1)
xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window" 2>/dev/null || true

key() { xdotool key --delay 150 "$@"; sleep 0.3; }
# The union of the shown windows of the program, as WxH+X+Y.
shot() {
    local out=$1 geometry
    geometry=$(for w in $(xdotool search --onlyvisible --pid "$app"); do
        xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
            /Width:/{w=$NF} /Height:/{h=$NF} END{if (w > 50 && h > 50) print x, y, x + w, y + h}'
    done | awk 'NR==1{l=$1;t=$2;r=$3;b=$4} {if($1<l)l=$1; if($2<t)t=$2; if($3>r)r=$3; if($4>b)b=$4}
            END{printf "%dx%d+%d+%d", r-l, b-t, l, t}')
    xwd -silent -root -out "$work/root.xwd"
    convert "$work/root.xwd" -crop "$geometry" +repage -strip "$out"
    echo "$out ($geometry)"
}

sleep 1
key 1            # wake the panel
sleep 2.5        # the tuner with its spectrum
shot "$root/docs/window.png"

key F2           # the remote beside the window
key minus        # volume steps from the remote
key minus
sleep 1
shot "$root/docs/remote.png"

key F3 F4        # the device state and the redrawn areas; the remote beside them
width=$(xwininfo -id "$window" | awk '/Width:/{print $NF}')
for w in $(xdotool search --onlyvisible --pid "$app"); do
    [ "$w" = "$window" ] || xdotool windowmove "$w" "$width" 0
done
key minus
sleep 1.5
shot "$root/docs/devview.png"
