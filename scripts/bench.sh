#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the benchmarks: a frame
# of every view (steady and full redraw) with its repaint, 1000 ticks, the
# display port's calls and a whole-panel fill beside memset of the same bytes.
# Each runs on the program's display port and on the reference panel, the
# repetitions in random order, and the medians are printed as the README's
# tables. Usage: scripts/bench.sh [repetitions] [Google Benchmark arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-9}
shift || true
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF -DPANORIN_BENCH=ON >/dev/null
cmake --build build-release --target panorin_bench >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=offscreen build-release/bench/panorin_bench --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json "$@" >&2
python3 bench/table.py "$out"
