#!/bin/sh
# Regenerates the fonts and icon sets in gfx/data/ from DejaVu Sans Condensed
# and Material Design Icons. Installs what is missing, builds tools/fontgen and runs it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

need=""
for pkg in g++ cmake ninja-build pkg-config libfreetype-dev fonts-dejavu-core fonts-materialdesignicons-webfont; do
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
ninja -C "$build" -j2 fontgen
"$build/tools/fontgen/fontgen" "$root/gfx/data" /usr/share/fonts/truetype/dejavu \
    /usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf
