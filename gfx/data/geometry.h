// Per-panel placement and font choices, and the colour scheme.
#pragma once
#include <cstdint>

#include "gfx/canvas.h"
#include "gfx/font.h"

// In the tables length / count is whole and larger than segmentWidth: 380 / 76 = 5 against 3,
// which leaves 2 over per segment.
struct ScaleBar {
    int16_t count;
    uint8_t segmentWidth;
    uint16_t y;
    int16_t length;
    uint8_t sideHeight;
    uint8_t middleHeight;
};

// Filled by position in geometry.cpp: reorder members only together with all six sets there.
struct GeometrySet {
    Rect area;
    const Font* timeFont;
    const Font* dateFont;
    const Font* weekdayFont;
    // These three rows are 8-bit, so 255 is the limit; the largest in use is 224.
    uint8_t timeRow;
    uint8_t dateRow;
    uint8_t weekdayRow;
    const Font* menuHeadFont;
    const Font* menuItemFont;
    uint8_t menuLines;
    const Font* valueFont;
    int16_t valueRow;
    ScaleBar audioBar;
    uint8_t spectrumStep;
    uint8_t spectrumX;
    uint8_t spectrumColumnWidth;
    uint8_t waterfallRowHeight;
    const Font* stationNumberFont;
    const Font* stationNameFont;
    ScaleBar tunerBar;
    uint8_t iconGap;
    Rect editorArea;
    const Font* editorFont;
    const Font* titleFont;
    const Font* icons;
};

const GeometrySet* geometry160x128();
const GeometrySet* geometry176x132();
const GeometrySet* geometry220x176();
const GeometrySet* geometry320x240();
const GeometrySet* geometry400x240();
const GeometrySet* geometry480x320();

namespace Colour {
// Indexes into ColorScheme::color: a new entry needs a larger array and another value in its
// initialiser.
enum : uint8_t {
    Foreground = 0,
    Background = 1,
    Dimmed = 2,
    SpectrumColumn = 3,
    SpectrumPeak = 4,
    Panel = 5,
    IndicatorOn = 6,
};
}

struct ColorScheme {
    uint16_t color[7];
};

const ColorScheme* colorScheme();
