#!/usr/bin/env bash
# Starts the built emulator in a real X server with the usual key auto-repeat,
# drives it with synthetic X input and checks that the panel reacts: the
# stand-by clock is dim, "1" (Stby) wakes it to full brightness, a wheel step on
# the dial shows the volume, and keys held for 1.5 s (auto-repeating) are one
# long press each: "2" edits the clock without switching the input, "6" opens
# the setup menu and nothing more. The remote control opens with F2, programs
# its keys, and a held "-" is one held remote key.
set -euo pipefail
panorin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
app=""
xvfb=""
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -ardelay 500 -arinterval 30 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

XDG_CONFIG_HOME=$work TZ=UTC QT_QPA_PLATFORM=xcb "$panorin" >/dev/null 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --name "Sonorel display emulator" | head -n 1) || true
if [ -z "$window" ]; then
    echo "FAIL: the emulator's window did not appear" >&2
    exit 1
fi

# Prints "lit brightest top-digest coloured" of the panel as it is now.
snap() { xwd -silent -id "$window" -out "$work/snap.xwd" && python3 "$here/xwd_panel.py" "$work/snap.xwd"; }

# Waits up to 15 s for a panel summary that satisfies a condition on $lit and $bright.
wait_for() {
    local condition=$1
    for _ in $(seq 75); do
        read -r lit bright top colour < <(snap)
        if python3 -c "import sys; lit, bright, top, colour = $lit, $bright, '$top', $colour; sys.exit(0 if ($condition) else 1)"; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

fail=0
if wait_for "lit > 0.005 and bright < 100"; then
    echo "stand-by: dim clock drawn (lit $lit, brightest $bright)"
else
    echo "FAIL: no dim stand-by clock (lit $lit, brightest $bright)"; fail=1
fi

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown 1
sleep 0.2
xdotool keyup 1
if wait_for "bright > 240"; then
    echo "awake: full brightness (lit $lit, brightest $bright)"
else
    echo "FAIL: key 1 did not wake the panel (lit $lit, brightest $bright)"; fail=1
fi
sleep 1.5  # the time view gives way to the tuner view
read -r _ _ top1 _ < <(snap)
sleep 0.3
read -r _ _ top2 _ < <(snap)
[ "$top1" = "$top2" ] || { echo "FAIL: the tuner view's upper part is not steady"; fail=1; }

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 44)) $((HEIGHT - 62)) click 5
if wait_for "top != '$top1'"; then
    echo "dial: the volume view replaced the tuner view"
else
    echo "FAIL: the dial changed nothing"; fail=1
fi

# Holds a key for 1.5 s; the X server repeats it every 30 ms after 500 ms.
hold() { xdotool keydown "$1"; sleep 1.5; xdotool keyup "$1"; sleep 0.5; }
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; sleep 0.5; }
stored() { sed -n "s/^$1=//p" "$work/Tovrak/Panorin.conf" 2>/dev/null; }

# Three long presses of "In" on the awake panel: the time view, no input shown
# or switched (a stray short press would show the input over the spectrum).
hold 2; hold 2; hold 2
read -r lit bright _ colour < <(snap)
if python3 -c "import sys; sys.exit(0 if $lit > 0.02 and $colour == 0 else 1)"; then
    echo "held In: the clock is being edited (lit $lit, in colour $colour)"
else
    echo "FAIL: held In did not leave the clock edit (lit $lit, in colour $colour)"; fail=1
fi
press 1
wait_for "bright < 100" || { echo "FAIL: key 1 did not go to stand-by"; fail=1; }
sleep 0.5
input=$(stored 0002)
if [ "${input:-0}" = "0" ]; then
    echo "stand-by: the stored input is still 0"
else
    echo "FAIL: held In switched the stored input to $input"; fail=1
fi

# A long "..." in stand-by opens the setup menu: with auto-repeat it shows the
# same screen as a hold without it (a stray short press would open an item).
xset r off
hold 6
read -r _ _ menu _ < <(snap)
press 3  # back to stand-by
xset r on
wait_for "bright < 100" || { echo "FAIL: Back did not leave the menu"; fail=1; }
hold 6
read -r _ _ repeated _ < <(snap)
if [ "$menu" = "$repeated" ]; then
    echo "held ...: the setup menu, as without auto-repeat"
else
    echo "FAIL: held ... with auto-repeat showed another screen than without"; fail=1
fi

# The remote control: F2 opens it beside the window, and "Program all keys"
# (answered Yes) stores every code. Then "-" held for about 1.7 s with
# auto-repeat is one held remote key: one step, and from 500 ms on one with
# every code the remote sends (every 108 ms), 12 or 13 in all (the tools' own
# delays stretch the hold a little); a repeat taken for new presses would give
# some 30.
press 3  # leave the menu: stand-by
xdotool key F2
remote=$(timeout 10 xdotool search --sync --onlyvisible --name "Remote control" | head -n 1) || true
if [ -z "$remote" ]; then
    echo "FAIL: F2 did not open the remote control"; fail=1
else
    eval "$(xdotool getwindowgeometry --shell "$remote")"
    echo "remote control: open at $X,$Y, ${WIDTH} × ${HEIGHT}"
    xdotool mousemove --window "$remote" $((WIDTH / 2)) $((HEIGHT - 24)) click 1
    sleep 1
    xdotool key alt+y
    sleep 0.5
    if [ "$(stored 0081)" = "272" ] && [ "$(stored 00a9)" = "312" ]; then
        echo "program all keys: codes 0x0110 .. 0x0138 stored"
    else
        echo "FAIL: program all keys stored $(stored 0081) .. $(stored 00a9)"; fail=1
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    press 1
    wait_for "bright > 240" || { echo "FAIL: key 1 did not wake the panel before the remote's -"; fail=1; }
    before=$(stored 0020)
    xdotool keydown minus; sleep 1.7; xdotool keyup minus; sleep 0.5
    press 1  # stand-by stores the volume
    wait_for "bright < 100" || { echo "FAIL: key 1 did not go to stand-by after the remote's -"; fail=1; }
    after=$(stored 0020)
    steps=$(( (${before:-0} - ${after:-0} + 65536) % 65536 ))
    if [ "$steps" -ge 11 ] && [ "$steps" -le 16 ]; then
        echo "held -: the volume went down $steps steps"
    else
        echo "FAIL: held - for 1.7 s stepped the volume $steps times (from $before to $after)"; fail=1
    fi
fi

[ "$fail" -eq 0 ] && echo "1 passed, 0 failed"
exit "$fail"
