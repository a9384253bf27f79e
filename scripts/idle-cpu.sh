#!/usr/bin/env bash
# Measures the emulator's CPU use while it stands idle for 30 seconds in a real
# X server (Xvfb), in the stand-by clock and in the spectrum view; each view is
# measured several times (a fresh program each time) and the median reported.
# Usage: scripts/idle-cpu.sh [seconds] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
runs=${2:-3}
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF >/dev/null
cmake --build build-release --target panorin >/dev/null

work=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# Nanoseconds the process's threads have run, as the scheduler counts them.
cpu_of() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

measure() {  # name, settings file contents, wake?
    local name=$1 settings=$2 wake=$3
    mkdir -p "$work/$name/Tovrak"
    printf '%s\n' "$settings" > "$work/$name/Tovrak/Panorin.conf"
    XDG_CONFIG_HOME=$work/$name QT_QPA_PLATFORM=xcb ./build-release/panorin >/dev/null 2>&1 &
    local app=$!
    local window
    window=$(timeout 30 xdotool search --sync --name "Sonorel display emulator" | head -n 1) || true
    if [ -z "$window" ]; then
        echo "the emulator's window did not appear" >&2
        kill "$app" 2>/dev/null || true
        exit 1
    fi
    if [ "$wake" = yes ]; then
        xdotool keydown --window "$window" 1; sleep 0.2; xdotool keyup --window "$window" 1
    fi
    sleep 3
    local before after
    before=$(cpu_of "$app")
    sleep "$seconds"
    after=$(cpu_of "$app")
    kill "$app"; wait "$app" 2>/dev/null || true
    awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN { printf "%.2f\n", 100 * (b - a) / 1e9 / s }'
}

report() {  # name, settings, wake?
    local results=()
    for _ in $(seq "$runs"); do results+=("$(measure "$@")"); done
    printf '%s\n' "${results[@]}" | sort -g | awk -v n="$1" '
        { v[NR] = $1; all = all sprintf(" %.2f", $1) }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%-10s median %5.2f %% of one core  (runs:%s)\n", n, m, all }'
}

report standby "" no
report spectrum $'[General]\n0002=1' yes
