#!/bin/sh
# Draws the frequency response of each control of the processor chain at a
# few settings, measured on the chain's code (docs/chain.png unless a path is
# given).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/chain.png"}

"$root/scripts/setup.sh"

build="$root/build-tools"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPANORIN_HOST=OFF -DPANORIN_TESTS=OFF -DPANORIN_TOOLS=ON >/dev/null
ninja -C "$build" -j2 chaincurves
QT_QPA_PLATFORM=offscreen "$build/tools/chaincurves/chaincurves" "$out"
echo "Wrote $out"
