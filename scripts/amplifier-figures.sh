#!/usr/bin/env bash
# The amplifier's figures on a PulseAudio of its own (a per-user daemon in a temporary
# runtime folder, a null sink "speakers" as the default output): the chain's cost
# (Release benchmark), the latency from "Sonorel amplifier" to the default output, and
# music through the program while the volume and tone move, recorded from the default
# output's monitor with its spectrogram. The long run: scripts/amplifier-long-run.sh.
# Usage: scripts/amplifier-figures.sh [BUILD] [OUT]: BUILD holds bench/amplifier_probe
# (default build-release, built here), OUT gets capture.wav and spectrogram.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
out=${2:-$build/amplifier-figures}
mkdir -p "$out"
if [ "$build" = build-release ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF -DPANORIN_BENCH=ON >/dev/null
  cmake --build build-release --target chain_bench amplifier_probe >/dev/null
fi
[ -x "$build/bench/chain_bench" ] &&
  "$build/bench/chain_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

source scripts/lib/servers.sh
start_pulse
make_chord "$XDG_RUNTIME_DIR/chord.wav" 29
QT_QPA_PLATFORM=offscreen "$build/bench/amplifier_probe" 20 "$XDG_RUNTIME_DIR/chord.wav" 14 "$XDG_RUNTIME_DIR/capture.f32"
sox -t raw -r 48000 -c 2 -e float -b 32 -L "$XDG_RUNTIME_DIR/capture.f32" -b 16 "$out/capture.wav"
sox "$out/capture.wav" -n remix 1 spectrogram -x 1120 -y 513 -z 90 \
  -t "Sonorel amplifier: volume down 15 dB, bass +14, bass -14 and treble +14, mute, all back" \
  -o "$out/spectrogram.png"
echo "capture: $out/capture.wav, spectrogram: $out/spectrogram.png"
