#!/bin/sh
# Renders the application icon (dist/icons/panorin.svg) into the PNG sizes that
# are installed with the program. Installs rsvg-convert if it is missing.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v rsvg-convert >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends librsvg2-bin
fi
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$root/dist/icons/panorin.svg" -o "$root/dist/icons/panorin-$size.png"
done
echo "Wrote dist/icons/panorin-*.png"
