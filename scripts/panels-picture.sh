#!/bin/sh
# Draws the tuner screen on the six panel sizes side by side, each at its own
# pixel size, from the golden images the tests compare (docs/panels.png unless
# a path is given). Needs ImageMagick (Debian: imagemagick).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/panels.png"}
golden="$root/tests/golden"

command -v convert >/dev/null || { echo "panels-picture.sh: needs ImageMagick's convert (apt-get install imagemagick)" >&2; exit 1; }

tiles=$(mktemp -d)
trap 'rm -rf "$tiles"' EXIT
n=0
for size in 160x128 176x132 220x176 320x240 400x240 480x320; do
    picture="$golden/$size/tuner-stored.png"
    n=$((n + 1))
    # The panel with its size under it, on a dark grey ground.
    convert "$picture" -background '#303030' -fill '#e0e0e0' -font DejaVu-Sans -pointsize 18 \
        -gravity center label:"$(echo "$size" | sed 's/x/ × /')" -append \
        -bordercolor '#303030' -border 12 "$tiles/$n.png"
done
# Side by side, their lower edges in line.
convert "$tiles"/[1-6].png -background '#303030' -gravity south +append +repage -depth 8 "$out"
echo "$out"
