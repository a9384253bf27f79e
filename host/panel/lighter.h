// The panel's brightness as colour arithmetic, without Qt: the opaque colour
// that Qt 5.15's QColor(rgb).lighter(factor).rgb() gives, HSV in 16-bit steps
// with double arithmetic, the value scaled (a factor below 100 darkens), and
// back. Qt 6 computes in float and differs by one step in a few hundred
// colours, so the panel uses this under every Qt and in every host.
#pragma once

#include <cstdint>

// rgb and the result are 0xAARRGGBB; the result is opaque. A factor of 0 or
// less returns the colour unchanged (made opaque).
uint32_t lighterRgb(uint32_t rgb, int factor);
