#!/usr/bin/env bash
# The desktop source's figures on a PulseAudio of its own (a per-user daemon in a temporary
# runtime folder, a null sink as the default output): the analysis cost (Release
# benchmark), a tone burst's way from the default output to the analyser's levels and to
# the program's panel, lost captured frames and CPU over a minute of playing.
# Usage: scripts/sound-figures.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF -DPANORIN_BENCH=ON >/dev/null
cmake --build build-release --target sound_bench sound_probe panel_sound_probe >/dev/null

build-release/bench/sound_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

source scripts/lib/servers.sh
start_pulse
# Pink noise that the probe plays from another program while it captures, after its bursts.
sox -D -n -r 48000 -c 2 -b 16 "$XDG_RUNTIME_DIR/noise.wav" synth "$((seconds + 10))" pinknoise gain -12
build-release/bench/sound_probe "$seconds" 20 "$XDG_RUNTIME_DIR/noise.wav"
# The same in the program, to the panel's framebuffer.
build-release/bench/panel_sound_probe "$seconds" 20 "$XDG_RUNTIME_DIR/noise.wav"
