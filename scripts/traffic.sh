#!/usr/bin/env bash
# What the Controller sends the panel, view by view: builds in Release and
# plays the traffic scenarios (tests/scenarios/traffic/, or the files given)
# with their budgets lifted. For each expect-traffic step it prints the step
# measured, the pixels a second and their share of the bus (16 bits a pixel),
# the busiest frame and how many 40 ms frames of the bus it takes, and the
# file's budget, as a Markdown table.
# Usage: scripts/traffic.sh [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF -DPANORIN_BENCH=ON >/dev/null
cmake --build build-release --target traffic_table >/dev/null
if [ $# -eq 0 ]; then
    set -- tests/scenarios/traffic/*.yaml
fi
build-release/bench/traffic_table "$@"
