// The spectrum analyser: band levels with fall and peak dynamics, its three
// display modes, and the segmented scale bar.
#pragma once
#include <cstdint>

struct ScaleBar;

namespace SpectrumMode {
enum : int32_t { Stereo = 0, Mixed = 1, Waterfall = 2, Count = 3 };
}

constexpr int SpectrumBands = 128;

struct SpectrumData {
    uint8_t levels[2][SpectrumBands];
    int32_t mode;
    int16_t waterfallX;
    bool newData;
    bool fullRedraw;
};

struct BandState {
    uint8_t fall[SpectrumBands];
    uint8_t show[SpectrumBands];
    uint8_t peak[SpectrumBands];
    uint8_t prev[SpectrumBands];
};

// Where the feed takes its levels: a host's sound analyser. read fills both channels'
// levels (0..255, channel 0 the left, band 0 the lowest) from the most recent sound and
// answers false when it has none, so the feed makes its pseudo-random levels instead.
// Called from the frame; it must not block or allocate.
struct SpectrumSource {
    bool (*read)(void* context, uint8_t levels[2][SpectrumBands]);
    void* context;
};

// Attaches a source; null detaches (the pseudo-random levels).
void spectrumAttachSource(const SpectrumSource* source);

SpectrumData& spectrumData();
const BandState& bandState(uint8_t channel);
// Power-on state: levels, bands and flags zero.
void spectrumReset();
void spectrumInit();
// Refills the levels from the attached source, or from platformRand when there is none
// or it has nothing.
void spectrumFeed();
void spectrumUpdate(uint8_t channel, uint16_t scale);
void spectrumDrawColumn(bool full, int16_t x, int16_t y, int16_t width, int16_t H, int16_t show, int16_t prev,
                        int16_t peak);
void spectrumDrawChannel(uint8_t channel);
void spectrumDraw();
uint16_t waterfallColour(uint16_t g);
void drawScaleBar(const ScaleBar& bar, int16_t value, int16_t min, int16_t max);
