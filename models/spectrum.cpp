/*
 * Turns the band levels of two channels into columns with sinking peak markers or into a scrolling
 * waterfall, and draws a segmented scale bar. spectrumFeed fills the levels; spectrumDraw then
 * waits for newData, picks the drawing by mode and clears the flags. Each drawing first runs
 * spectrumUpdate, which scales the levels in place and moves the band heights on by one frame, so
 * a fresh feed belongs before each draw.
 */
#include "models/spectrum.h"

#include "core/displayport.h"
#include "core/params.h"
#include "core/platform.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"

namespace {

SpectrumData data;
BandState bands[2];
const SpectrumSource* source = nullptr;

uint16_t colour(uint8_t index) { return gfxContext()->colors->color[index]; }

// Columns or waterfall cells that fit the panel, never more than there are bands.
int16_t bandsShown(int32_t count) { return static_cast<int16_t>(count > SpectrumBands ? SpectrumBands : count); }

int16_t columnCount(const GeometrySet& g)
{
    return bandsShown((g.spectrumColumnWidth + g.area.width - 1) / g.spectrumStep);
}

// Half the area height, because a channel gets half the panel, or two channels are added in one
// column. With height 240 the scale is 120 and level 255 becomes 255 * 120 >> 8 = 119, so the sum
// of two stays below 240.
uint16_t updateScale(const GeometrySet& g) { return static_cast<uint16_t>(g.area.height >> 1); }

void drawMixed(const GeometrySet& g)
{
    spectrumUpdate(0, updateScale(g));
    spectrumUpdate(1, updateScale(g));
    const int16_t n = columnCount(g);
    for (int16_t i = 0; i < n; ++i) {
        spectrumDrawColumn(data.fullRedraw, static_cast<int16_t>(g.spectrumX + i * g.spectrumStep), 0,
                           g.spectrumColumnWidth, g.area.height,
                           static_cast<int16_t>(bands[0].show[i] + bands[1].show[i]),
                           static_cast<int16_t>(bands[0].prev[i] + bands[1].prev[i]), 0);
    }
}

void drawWaterfall(const GeometrySet& g)
{
    const int16_t w = g.area.width;
    const int16_t ht = g.area.height;
    data.waterfallX = static_cast<int16_t>(data.waterfallX + 1);
    if (data.waterfallX >= w)
        data.waterfallX = 0;
    // The scroll position is the column after the one painted now, which is the oldest on the
    // panel; with w = 160 and waterfallX = 159 it wraps to 0.
    gfxScroll(static_cast<int16_t>((data.waterfallX + 1) % w));
    spectrumUpdate(0, updateScale(g));
    spectrumUpdate(1, updateScale(g));
    const uint8_t rowHeight = g.waterfallRowHeight;
    const int16_t rows = bandsShown((ht + rowHeight - 1) / rowHeight);
    // Band 0 is the bottom cell; cell i covers rows Ht - (i + 1) * rowHeight .. Ht - i * rowHeight - 1,
    // the top one cut at row 0, so the waterfall fills the area and stays inside it.
    for (int16_t i = 0; i < rows; ++i) {
        int16_t top = static_cast<int16_t>(ht - (i + 1) * rowHeight);
        int16_t height = rowHeight;
        // With ht = 100 and rowHeight = 3 there are 34 cells; the last would start at row -2, so
        // it is cut to height 1 at row 0.
        if (top < 0) {
            height = static_cast<int16_t>(height + top);
            top = 0;
        }
        gfxFillRect(data.waterfallX, top, 1, height,
                    waterfallColour(static_cast<uint16_t>(bands[0].show[i] + bands[1].show[i])));
    }
}

}  // namespace

SpectrumData& spectrumData() { return data; }

const BandState& bandState(uint8_t channel) { return bands[channel > 1 ? 1 : channel]; }

void spectrumReset()
{
    data = SpectrumData{};
    for (BandState& b : bands)
        b = BandState{};
}

void spectrumInit() { data.mode = static_cast<int16_t>(paramRead(ParamId::SpectrumMode)); }

void spectrumAttachSource(const SpectrumSource* s) { source = s; }

void spectrumFeed()
{
    if (source && source->read && source->read(source->context, data.levels))
        return;
    for (int i = 0; i < SpectrumBands; ++i) {
        for (auto& channel : data.levels) {
            // The product of two random bytes, shifted back to 0..254, gives low levels more often
            // than high ones.
            const unsigned a = static_cast<unsigned>(platformRand()) & 0xFF;
            const unsigned b = static_cast<unsigned>(platformRand()) & 0xFF;
            channel[i] = static_cast<uint8_t>((a * b) >> 8);
        }
    }
}

// Moves one channel on by a frame: a higher level lifts the band at once, a lower one lets it fall
// faster each time. The scaled levels replace the raw ones, so a second call without a new feed
// would scale them again.
void spectrumUpdate(uint8_t channel, uint16_t scale)
{
    if (channel > 1)
        return;
    uint8_t* levels = data.levels[channel];
    BandState& b = bands[channel];
    for (int i = 0; i < SpectrumBands; ++i) {
        const uint8_t level = static_cast<uint8_t>((static_cast<uint32_t>(levels[i]) * scale) >> 8);
        levels[i] = level;
        b.prev[i] = b.show[i];
        if (b.show[i] > level) {
            // fall is both the drop and its speed: from show 100 with level 0 and fall 1 the
            // heights are 99, 97, 94, 90. A drop larger than the height ends at 0 instead of
            // wrapping the unsigned byte.
            if (b.show[i] < b.fall[i]) {
                b.show[i] = 0;
            } else {
                b.show[i] = static_cast<uint8_t>(b.show[i] - b.fall[i]);
                b.fall[i] = static_cast<uint8_t>(b.fall[i] + 1);
            }
        }
        // This also catches a band that just fell below its level: show 10 with fall 4 and level 8
        // drops to 6 and is put back to 8, with the fall speed restarted.
        if (level > b.show[i]) {
            b.show[i] = level;
            b.fall[i] = 1;
        }
        // The marker rests one above the level that pushed it up, then sinks by one per update
        // until it is one above the shown height.
        if (b.peak[i] <= level)
            b.peak[i] = static_cast<uint8_t>(level + 1);
        else if (b.peak[i] > b.show[i] + 1)
            b.peak[i] = static_cast<uint8_t>(b.peak[i] - 1);
    }
}

// Draws one column upwards from row y + H - 1. Without full only the difference to prev is
// painted, so prev must be the height drawn last. A peak of 0 gives no marker.
void spectrumDrawColumn(bool full, int16_t x, int16_t y, int16_t width, int16_t H, int16_t show, int16_t prev,
                        int16_t peak)
{
    const int16_t top = static_cast<int16_t>(H - 1);
    const int16_t bottom = static_cast<int16_t>(y + H);
    int16_t s = show;
    // A silent band keeps one lit row, so the column never vanishes.
    if (s == 0)
        s = 1;
    if (s >= H)
        s = top;
    // Holding the marker to H - 1 keeps the row cleared above it, bottom - p - 1, from going above
    // y.
    const int16_t p = peak > top ? top : peak;
    const int16_t o = prev > top ? top : prev;

    if (full) {
        gfxFillRect(x, static_cast<int16_t>(bottom - s), width, s, colour(Colour::SpectrumColumn));
        if (s < p)
            gfxFillRect(x, static_cast<int16_t>(bottom - p), width, 1, colour(Colour::SpectrumPeak));
        return;
    }

    if (s > o)
        gfxFillRect(x, static_cast<int16_t>(bottom - s), width, static_cast<int16_t>(s - o),
                    colour(Colour::SpectrumColumn));
    // With bottom = 100, a fall from 30 to 20 clears rows 70 to 79 and leaves the column in rows
    // 80 to 99.
    if (s < o)
        gfxFillRect(x, static_cast<int16_t>(bottom - o), width, static_cast<int16_t>(o - s),
                    colour(Colour::Background));
    if (s > p)
        return;
    // The row the marker left when it sank, then the marker itself.
    gfxFillRect(x, static_cast<int16_t>(bottom - p - 1), width, 1, colour(Colour::Background));
    if (s < p)
        gfxFillRect(x, static_cast<int16_t>(bottom - p), width, 1, colour(Colour::SpectrumPeak));
}

void spectrumDrawChannel(uint8_t channel)
{
    if (channel > 1)
        return;
    const GeometrySet& g = *dispGeometry();
    const int16_t H = static_cast<int16_t>(g.area.height / 2);
    spectrumUpdate(channel, updateScale(g));
    const int16_t n = columnCount(g);
    if (n < 1)
        return;
    const BandState& b = bands[channel];
    for (int16_t i = 0; i < n; ++i) {
        spectrumDrawColumn(data.fullRedraw, static_cast<int16_t>(g.spectrumX + i * g.spectrumStep),
                           static_cast<int16_t>(H * channel), g.spectrumColumnWidth, H, b.show[i], b.prev[i],
                           b.peak[i]);
    }
}

void spectrumDraw()
{
    // Returning here leaves fullRedraw set, so a requested full redraw waits for the next data.
    if (!data.newData)
        return;
    const GeometrySet& g = *dispGeometry();
    switch (data.mode) {
    case SpectrumMode::Stereo:
        spectrumDrawChannel(0);
        spectrumDrawChannel(1);
        break;
    case SpectrumMode::Mixed:
        drawMixed(g);
        break;
    case SpectrumMode::Waterfall:
        drawWaterfall(g);
        break;
    default:
        break;
    }
    data.newData = false;
    data.fullRedraw = false;
}

// Builds an RGB565 colour from eight ramps of 32 steps. Green has six bits, so its ramps shift by
// 6 to move two units per step and reach full range in 32 steps.
uint16_t waterfallColour(uint16_t g)
{
    if (g < 32)
        return g;  // black to blue
    if (g < 64)
        return static_cast<uint16_t>(((g - 32) << 6) | 0x003F);  // blue to cyan
    if (g < 96)
        return static_cast<uint16_t>((95 - g) | 0x07E0);  // cyan to green
    // The cast drops the bits above red: 96 << 11 leaves red 0, and 127 << 11 leaves red at its
    // full 31.
    if (g < 128)
        return static_cast<uint16_t>((g << 11) | 0x07E0);  // green to yellow
    if (g < 160)
        return static_cast<uint16_t>(((159 - g) << 6) | 0xF800);  // yellow to red
    if (g < 192)
        return static_cast<uint16_t>((g - 160) | 0xF800);  // red to magenta
    // g - 160 is 32 too high here, but the extra 32 lands on a red bit that is already set; at 223
    // the result is 0xFFFF.
    if (g < 224)
        return static_cast<uint16_t>(((g - 160) << 6) | 0xF83F);  // magenta to white
    return 0xFFFF;
}

void drawScaleBar(const ScaleBar& bar, int16_t value, int16_t min, int16_t max)
{
    const int16_t n = bar.count;
    const bool symmetric = min + max == 0;
    int16_t pos = 0;
    // A symmetric range is lit from the middle: with 20 segments and -10..10, value 5 gives pos 5
    // and lights segments 9 to 14. Otherwise lighting starts at the left: value 3 of 0..15 gives
    // pos 4, segments 0 to 3.
    if (symmetric)
        pos = static_cast<int16_t>((n / 2) * value / (max == 0 ? 1 : max));
    else if (max != min)
        pos = static_cast<int16_t>((value - min) * n / (max - min));
    // An empty range (max == min) lights nothing.
    if (n < 1)
        return;
    const int16_t pitch = static_cast<int16_t>(bar.length / n);
    const int16_t half = static_cast<int16_t>(n / 2);
    const uint16_t fg = colour(Colour::Foreground);
    const uint16_t bg = colour(Colour::Background);
    const int16_t y = static_cast<int16_t>(bar.y);
    const int16_t middleY = static_cast<int16_t>(y + bar.sideHeight);
    const int16_t lowerY = static_cast<int16_t>(middleY + bar.middleHeight);
    for (int16_t i = 0; i < n; ++i) {
        bool lit;
        if (!symmetric)
            lit = i < pos;
        else if (pos > 0)
            lit = half - 1 <= i && i < half + pos;
        else if (pos == 0)
            lit = half - 1 <= i && i <= half;
        else
            lit = half + pos <= i && i <= half;
        const uint16_t c = lit ? fg : bg;
        const int16_t x = static_cast<int16_t>(i * pitch);
        gfxFillRect(x, y, bar.segmentWidth, bar.sideHeight, c);
        gfxFillRect(x, middleY, bar.segmentWidth, bar.middleHeight, fg);
        gfxFillRect(x, lowerY, bar.segmentWidth, bar.sideHeight, c);
    }
}
