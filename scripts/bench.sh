#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the benchmarks (frame of
# every view, steady and full redraw; 1000 ticks; the display port alone).
# Extra arguments go to Google Benchmark, e.g. --benchmark_filter=Steady.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF >/dev/null
cmake --build build-release --target panorin_bench >/dev/null
exec build-release/bench/panorin_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
