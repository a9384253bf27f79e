#!/usr/bin/env bash
# Measures the CPU time the idle emulator costs in a real X server (Xvfb): the
# program's own and the X server's, while it stands 30 seconds in the stand-by
# clock and in the spectrum view, and in the spectrum view hearing the desktop
# (--audio desktop) on a PulseAudio of its own that plays nothing. The same is
# measured for the emulator on the
# reference panel (the display port built the straightforward way, with a
# free 1 ms tick). Each is measured several times, a fresh program each time,
# and the medians are reported.
# Usage: scripts/idle-cpu.sh [seconds] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
runs=${2:-3}
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF -DPANORIN_BENCH=ON >/dev/null
cmake --build build-release --target panorin panorin_reference >/dev/null

work=$(mktemp -d)
source scripts/lib/servers.sh
at_exit "rm -rf '$work'"
start_xvfb
xvfb=$xvfb_pid
# Nanoseconds the process's threads have run, as the scheduler counts them.
cpu_of() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

measure() {  # program, name, settings file contents, wake?, [arguments] -> "program% xserver%"
    local program=$1 name=$2 settings=$3 wake=$4 arguments=${5:-}
    mkdir -p "$work/$name/Tovrak"
    printf '%s\n' "$settings" > "$work/$name/Tovrak/Panorin.conf"
    # shellcheck disable=SC2086
    XDG_CONFIG_HOME=$work/$name QT_QPA_PLATFORM=xcb "$program" $arguments >/dev/null 2>&1 &
    local app=$!
    local window
    window=$(timeout 30 xdotool search --sync --name "Sonorel display emulator" | head -n 1) || true
    if [ -z "$window" ]; then
        echo "the window of $program did not appear" >&2
        kill "$app" 2>/dev/null || true
        exit 1
    fi
    if [ "$wake" = yes ]; then
        xdotool keydown --window "$window" 1 2>/dev/null; sleep 0.2; xdotool keyup --window "$window" 1 2>/dev/null
    fi
    sleep 3
    local app0 x0 app1 x1
    app0=$(cpu_of "$app"); x0=$(cpu_of "$xvfb")
    sleep "$seconds"
    app1=$(cpu_of "$app"); x1=$(cpu_of "$xvfb")
    kill "$app"; wait "$app" 2>/dev/null || true
    awk -v a="$((app1 - app0))" -v x="$((x1 - x0))" -v s="$seconds" \
        'BEGIN { printf "%.3f %.3f\n", 100 * a / 1e9 / s, 100 * x / 1e9 / s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

report() {  # label, program, name, settings, wake?, [arguments]
    local label=$1
    shift
    local results=()
    for _ in $(seq "$runs"); do results+=("$(measure "$@")"); done
    local program xserver together
    program=$(printf '%s\n' "${results[@]}" | awk '{ print $1 }' | median)
    xserver=$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | median)
    together=$(printf '%s\n' "${results[@]}" | awk '{ print $1 + $2 }' | median)
    printf '%-20s program %5.2f %%  X server %5.2f %%  together %5.2f %% of one core  (together per run:%s)\n' \
        "$label" "$program" "$xserver" "$together" \
        "$(printf '%s\n' "${results[@]}" | awk '{ printf " %.2f", $1 + $2 }')"
}

spectrum=$'[General]\n0002=1'
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
report "stand-by" build-release/panorin standby "" no
report "spectrum" build-release/panorin spectrum "$spectrum" yes
# A sound server with a null sink as the default output, playing nothing.
start_pulse
report "spectrum, desktop" build-release/panorin spectrum-desktop "$spectrum" yes "--audio desktop"
report "reference stand-by" build-release/bench/panorin_reference ref-standby "" no
report "reference spectrum" build-release/bench/panorin_reference ref-spectrum "$spectrum" yes
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
