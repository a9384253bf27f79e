#!/bin/sh
# Draws every font and icon set from the compiled glyph data into one PNG
# (docs/contact-sheet.png unless a path is given), at twice the size.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/contact-sheet.png"}

need=""
for pkg in g++ cmake ninja-build qtbase5-dev; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || need="$need $pkg"
done
if [ -n "$need" ]; then
    echo "Installing:$need"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need
fi

build="$root/build-tools"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPANORIN_HOST=OFF -DPANORIN_TESTS=OFF -DPANORIN_TOOLS=ON >/dev/null
ninja -C "$build" -j2 contactsheet
"$build/tools/contactsheet/contactsheet" "$out" --scale 2
echo "Wrote $out"
