#!/usr/bin/env bash
# Measures the emulator's CPU use while it stands idle for 30 seconds in a real
# X server (Xvfb): once in the stand-by clock, once in the spectrum view.
# Usage: scripts/idle-cpu.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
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
    XDG_CONFIG_HOME=$work/$name ./build-release/panorin >/dev/null 2>&1 &
    local app=$!
    local window
    window=$(xdotool search --sync --name "Sonorel display emulator" | head -n 1)
    if [ "$wake" = yes ]; then
        xdotool keydown --window "$window" 1; sleep 0.2; xdotool keyup --window "$window" 1
    fi
    sleep 3
    local before after
    before=$(cpu_of "$app")
    sleep "$seconds"
    after=$(cpu_of "$app")
    kill "$app"; wait "$app" 2>/dev/null || true
    awk -v a="$before" -v b="$after" -v s="$seconds" -v n="$name" \
        'BEGIN { printf "%-10s %5.2f %% of one core\n", n, 100 * (b - a) / 1e9 / s }'
}

measure standby "" no
measure spectrum $'[General]\n0002=1' yes
