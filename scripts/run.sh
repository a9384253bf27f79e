#!/usr/bin/env bash
# Installs what is missing, builds, and starts the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF >/dev/null
cmake --build build-release --target panorin
exec build-release/panorin "$@"
