#!/usr/bin/env bash
# The amplifier's figures on a PulseAudio of its own (a per-user daemon in a temporary
# runtime folder, a null sink "speakers" as the default output): the chain's cost
# (Release benchmark), the latency from "Sonorel amplifier" to the default output, and
# music through the program while the volume and tone move, recorded from the default
# output's monitor with its spectrogram.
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

export XDG_RUNTIME_DIR=$(mktemp -d)
unset PULSE_SERVER
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --log-target=file:"$XDG_RUNTIME_DIR/log" \
  -L module-native-protocol-unix -L "module-null-sink sink_name=speakers rate=48000 channels=2" -L module-always-sink
stop() {
  kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"
}
trap stop EXIT
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

# Music-like: a C major chord of plucked strings over a low C, again and again.
notes=()
for note in C3 E4 G4 C5 E5; do
  sox -D -n -r 48000 -c 1 -b 16 "$XDG_RUNTIME_DIR/$note.wav" synth 0.5 pluck "$note"
  notes+=("$XDG_RUNTIME_DIR/$note.wav")
done
sox -D -n -r 48000 -c 1 -b 16 "$XDG_RUNTIME_DIR/bass.wav" synth 0.5 sine 65.4 fade 0.01 0.5 0.2
sox -D -m "${notes[@]}" "$XDG_RUNTIME_DIR/bass.wav" -c 2 "$XDG_RUNTIME_DIR/chord.wav" gain -n -8 repeat 29
QT_QPA_PLATFORM=offscreen "$build/bench/amplifier_probe" 20 "$XDG_RUNTIME_DIR/chord.wav" 14 "$XDG_RUNTIME_DIR/capture.f32"
sox -t raw -r 48000 -c 2 -e float -b 32 -L "$XDG_RUNTIME_DIR/capture.f32" -b 16 "$out/capture.wav"
sox "$out/capture.wav" -n remix 1 spectrogram -x 1120 -y 513 -z 90 \
  -t "Sonorel amplifier: volume down 15 dB, bass +14, bass -14 and treble +14, mute, all back" \
  -o "$out/spectrogram.png"
echo "capture: $out/capture.wav, spectrogram: $out/spectrogram.png"
