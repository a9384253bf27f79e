// QColor::lighter without Qt (see the header).
#include "panel/lighter.h"

#include <algorithm>

namespace {

uint32_t opaque(int r, int g, int b) { return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

constexpr int Max16 = 65535;
constexpr int NoHue = 65535;

int roundHalfUp(double d)
{
    // The negative branch shifts d up before truncating, so that halves go up there too: -2.5
    // gives -2.
    return d >= 0.0 ? int(d + 0.5) : int(d - double(int(d - 1)) + 0.5) + int(d - 1);
}

// 16-bit channel to 8 bits, rounded.
int to8(int x)
{
    // Full value needs the correction: 65535 + 128 is 65663, which shifted alone gives 256 and
    // would spill into the next channel; with 256 taken off first it gives 255.
    return (x + 128 - ((x + 128) >> 8)) >> 8;
}

struct Hsv {
    int hue;  // hundredths of a degree, NoHue when grey
    int saturation;
    unsigned value;
};

Hsv toHsv(int r16, int g16, int b16)
{
    const double r = r16 / double(Max16), g = g16 / double(Max16), b = b16 / double(Max16);
    const double max = std::max({r, g, b});
    const double delta = max - std::min({r, g, b});
    Hsv hsv{NoHue, 0, unsigned(roundHalfUp(max * Max16))};
    // Grey has no hue, and returning here keeps the divisions by delta and max away from zero.
    if (delta <= 1e-12)
        return hsv;
    hsv.saturation = roundHalfUp(delta / max * Max16);
    double hue;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = 2.0 + (b - r) / delta;
    else
        hue = 4.0 + (r - g) / delta;
    hue *= 60.0;
    // Reds that lean to blue come out negative: r 1, g 0, b 0.5 gives -30 degrees, kept as 33000.
    if (hue < 0.0)
        hue += 360.0;
    hsv.hue = roundHalfUp(hue * 100);
    return hsv;
}

uint32_t toRgb(const Hsv& c)
{
    if (c.saturation == 0 || c.hue == NoHue) {
        const int v = to8(int(c.value));
        return opaque(v, v, v);
    }
    // One unit of h is a sector of 60 degrees: 33000 gives 5.5, so sector 5 and f 0.5. Rounding
    // can produce 36000, the same hue as 0.
    const double h = c.hue == 36000 ? 0 : c.hue / 6000.0;
    const double s = c.saturation / double(Max16);
    const double v = c.value / double(Max16);
    const int sector = int(h);
    const double f = h - sector;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    double r = v, g = t, b = p;
    switch (sector) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
    }
    return opaque(to8(roundHalfUp(r * Max16)), to8(roundHalfUp(g * Max16)), to8(roundHalfUp(b * Max16)));
}

}  // namespace

uint32_t lighterRgb(uint32_t rgb, int factor)
{
    rgb |= 0xff000000u;
    // Also keeps the division by factor below from meeting zero.
    if (factor <= 0)
        return rgb;
    Hsv hsv = toHsv(int((rgb >> 16) & 0xff) * 0x101, int((rgb >> 8) & 0xff) * 0x101, int(rgb & 0xff) * 0x101);
    if (factor < 100) {
        // The divisor is a whole number: factor 80 gives 125, which takes a value of 65535 to
        // 52428.
        hsv.value = hsv.value * 100 / unsigned(10000 / factor);
    } else {
        unsigned v = unsigned(factor) * hsv.value / 100;
        // Factor 150 takes a value of 60000 to 90000; the excess of 24465 comes off the
        // saturation, which moves the colour toward white.
        if (v > Max16) {  // past full value: less saturation instead
            hsv.saturation = std::max(0, hsv.saturation - int(v - Max16));
            v = Max16;
        }
        hsv.value = v;
    }
    return toRgb(hsv);
}
