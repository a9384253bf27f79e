#!/usr/bin/env python3
"""Summarises the emulated panel in an XWD window dump: the share of panel
pixels that are lit, the brightest channel value, a digest of which pixels
are lit in the upper third of the panel (titles and values; the spectrum lives
below it), and the share of panel pixels in colour rather than grey (the
spectrum's columns; the clock screens are grey)."""
import hashlib
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = header[:6]
    bits_per_pixel = header[11]
    bytes_per_line = header[12]
    ncolors = header[19]
    if bits_per_pixel != 32:
        sys.exit("expected 32 bits per pixel, got %d" % bits_per_pixel)
    pixels = data[header_size + 12 * ncolors:]
    # The panel widget sits at the window's top-left inside the layout margin;
    # sample its middle region.
    lit = 0
    coloured = 0
    total = 0
    brightest = 0
    for y in range(40, min(height, 640), 4):
        row = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
        for x in range(40, min(width, 940), 4):
            b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
            m = max(r, g, b)
            brightest = max(brightest, m)
            lit += m > 16
            coloured += m - min(r, g, b) > 48
            total += 1
    top = bytearray()
    for y in range(12, 220, 2):
        row = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
        for x in range(12, min(width, 968), 2):
            top.append(max(row[4 * x], row[4 * x + 1], row[4 * x + 2]) > 16)
    print("%.4f %d %s %.4f" % (lit / max(total, 1), brightest, hashlib.sha1(bytes(top)).hexdigest()[:12],
                               coloured / max(total, 1)))


if __name__ == "__main__":
    main(sys.argv[1])
