// Geometry sets and the colour scheme against the panel layouts they describe.
#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {

// One panel's expected layout, filled by position in the table below, so a field added or moved
// here shifts the initialisers of all six rows. Fonts are held as addresses and compared by
// identity: an equal copy of a font would not match.
struct SetRow {
    // Kept as a function and called inside the tests, so a set is fetched only once the fixture
    // has been set up.
    const GeometrySet* (*get)();
    Rect area;
    const Font* timeFont;
    const Font* dateFont;
    const Font* weekdayFont;
    uint8_t timeRow, dateRow, weekdayRow;
    const Font* menuItemFont;
    uint8_t menuLines;
    int16_t valueRow;
    ScaleBar audioBar, tunerBar;
    uint8_t spectrumStep, spectrumX, spectrumColumnWidth, waterfallRowHeight;
    uint8_t iconGap;
    Rect editorArea;
    const Font* editorFont;
    const Font* icons;
    // Whole pixels from one segment to the next, stated separately so that BarsShareLookAndPitch
    // can check length against count: 116 / 58 = 2 on 160x128, 380 / 76 = 5 on 480x320.
    int pitch;  // length / count of both bars
};

// The row order matters to MenuFonts, which pairs these rows by index with its own list of six
// fonts. A new panel needs an entry there and a larger loop bound.
const SetRow sets[] = {
    {geometry160x128, {0, 0, 160, 128}, &Digits40, &Digits30, &Text28Bold, 4, 54, 96, &Text12, 7, 28,
     {58, 1, 30, 116, 5, 2}, {64, 1, 30, 128, 5, 2}, 2, 0, 1, 1, 1, {2, 29, 156, 70}, &Text14, &Icons24, 2},
    {geometry176x132, {0, 0, 176, 132}, &Digits42, &Digits30, &Text32, 6, 56, 96, &Text12, 7, 28,
     {66, 1, 36, 132, 5, 2}, {72, 1, 36, 144, 5, 2}, 2, 0, 1, 1, 2, {8, 26, 160, 80}, &Text16, &Icons24, 2},
    {geometry220x176, {0, 0, 220, 176}, &Digits58, &Digits40, &Text32, 10, 78, 126, &Text18, 7, 36,
     {58, 2, 40, 174, 7, 2}, {62, 2, 40, 186, 7, 2}, 2, 1, 1, 2, 2, {2, 38, 216, 100}, &Text20Bold, &Icons32, 3},
    {geometry320x240, {0, 0, 320, 240}, &Digits80, &Digits64, &Text54, 10, 100, 170, &Text22Bold, 8, 56,
     {60, 2, 60, 240, 10, 2}, {66, 2, 60, 264, 10, 2}, 3, 0, 2, 2, 3, {30, 50, 260, 140}, &Text28Bold, &Icons48, 4},
    {geometry400x240, {0, 0, 400, 240}, &Digits80, &Digits64, &Text54, 10, 100, 170, &Text22Bold, 8, 56,
     {80, 2, 60, 320, 10, 2}, {86, 2, 60, 344, 10, 2}, 4, 1, 2, 2, 3, {50, 50, 300, 140}, &Text28Bold, &Icons48, 4},
    {geometry480x320, {0, 0, 480, 320}, &Digits120, &Digits96, &Text72, 4, 124, 224, &Text24Bold, 10, 70,
     {76, 3, 80, 380, 15, 2}, {82, 3, 80, 410, 15, 2}, 4, 1, 2, 3, 4, {40, 80, 400, 160}, &Text32Bold, &Icons64, 5},
};

// EXPECT rather than ASSERT, so the remaining fields are still reported after one differs. The
// caller's SCOPED_TRACE tells which panel it was.
void expectRect(const Rect& a, const Rect& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
}

void expectBar(const ScaleBar& a, const ScaleBar& b)
{
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.segmentWidth, b.segmentWidth);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.sideHeight, b.sideHeight);
    EXPECT_EQ(a.middleHeight, b.middleHeight);
}

using Geometry = PowerOnTest;

TEST_F(Geometry, SetsMatchTheirPanels)
{
    for (const SetRow& row : sets) {
        const GeometrySet& g = *row.get();
        SCOPED_TRACE(testing::Message() << row.area.width << "x" << row.area.height);
        expectRect(g.area, row.area);
        EXPECT_EQ(g.timeFont, row.timeFont);
        EXPECT_EQ(g.dateFont, row.dateFont);
        EXPECT_EQ(g.weekdayFont, row.weekdayFont);
        EXPECT_EQ(g.timeRow, row.timeRow);
        EXPECT_EQ(g.dateRow, row.dateRow);
        EXPECT_EQ(g.weekdayRow, row.weekdayRow);
        EXPECT_EQ(g.menuItemFont, row.menuItemFont);
        EXPECT_EQ(g.menuLines, row.menuLines);
        EXPECT_EQ(g.valueRow, row.valueRow);
        expectBar(g.audioBar, row.audioBar);
        expectBar(g.tunerBar, row.tunerBar);
        EXPECT_EQ(g.spectrumStep, row.spectrumStep);
        EXPECT_EQ(g.spectrumX, row.spectrumX);
        EXPECT_EQ(g.spectrumColumnWidth, row.spectrumColumnWidth);
        EXPECT_EQ(g.waterfallRowHeight, row.waterfallRowHeight);
        EXPECT_EQ(g.iconGap, row.iconGap);
        expectRect(g.editorArea, row.editorArea);
        EXPECT_EQ(g.editorFont, row.editorFont);
        // The station name has no column of its own: it must use the same font as the editor.
        EXPECT_EQ(g.stationNameFont, row.editorFont);
        // Value, station number and title likewise have to share the weekday font of their panel.
        EXPECT_EQ(g.valueFont, row.weekdayFont);
        EXPECT_EQ(g.stationNumberFont, row.weekdayFont);
        EXPECT_EQ(g.titleFont, row.weekdayFont);
        EXPECT_EQ(g.icons, row.icons);
    }
}

// Both bars spread their segments at one whole pitch and share their look.
TEST_F(Geometry, BarsShareLookAndPitch)
{
    for (const SetRow& row : sets) {
        const GeometrySet& g = *row.get();
        SCOPED_TRACE(testing::Message() << row.area.width << "x" << row.area.height);
        EXPECT_EQ(g.audioBar.y, g.tunerBar.y);
        EXPECT_EQ(g.audioBar.segmentWidth, g.tunerBar.segmentWidth);
        EXPECT_EQ(g.audioBar.sideHeight, g.tunerBar.sideHeight);
        EXPECT_EQ(g.audioBar.middleHeight, g.tunerBar.middleHeight);
        // An exact integer product, so a length that leaves a remainder fails. On 480x320 the bars
        // give 76 * 5 = 380 and 82 * 5 = 410.
        EXPECT_EQ(g.audioBar.length, g.audioBar.count * row.pitch);
        EXPECT_EQ(g.tunerBar.length, g.tunerBar.count * row.pitch);
        // With a common pitch, more segments also means a longer bar, so the width check on the
        // tuner bar below covers the audio bar too.
        EXPECT_GT(g.tunerBar.count, g.audioBar.count);
        EXPECT_LE(g.tunerBar.length, g.area.width);
        // Position plus size is the first pixel outside the area, so equality would still fit. On
        // 320x240 this is 30 + 260 = 290 across and 50 + 140 = 190 down.
        EXPECT_LE(g.editorArea.x + g.editorArea.width, g.area.width);
        EXPECT_LE(g.editorArea.y + g.editorArea.height, g.area.height);
    }
}

TEST_F(Geometry, MenuFonts)
{
    // In the order of the rows in sets; 320x240 and 400x240 share one font, hence the repeated
    // entry.
    const Font* heads[] = {&Text14Bold, &Text16Bold, &Text20Bold, &Text28Bold, &Text28Bold, &Text32Bold};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sets[i].get()->menuHeadFont, heads[i]);
}

// The clock rows fit the panel: time and date are centred from the widths of
// '0' and U+2008 (the separators as wide as the spacing glyph).
TEST_F(Geometry, ClockRowsFitTheirPanels)
{
    for (const SetRow& row : sets) {
        const GeometrySet& g = *row.get();
        SCOPED_TRACE(testing::Message() << row.area.width << "x" << row.area.height);
        // Both characters must be in the font, because fontFindGlyph returns null for a missing
        // one and the result is dereferenced here.
        const int timeWidth = 15 * fontFindGlyph(CodeSpacing, g.timeFont)->width + 6 * fontFindGlyph('0', g.timeFont)->width;
        const int dateWidth = 17 * fontFindGlyph(CodeSpacing, g.dateFont)->width + 8 * fontFindGlyph('0', g.dateFont)->width;
        EXPECT_LE(timeWidth, g.area.width);
        EXPECT_LE(dateWidth, g.area.width);
        // The height of '0' stands for the height of the whole weekday line.
        EXPECT_LE(g.weekdayRow + fontFindGlyph('0', g.weekdayFont)->height, g.area.height);
    }
}

TEST_F(Geometry, ColourScheme)
{
    const uint16_t want[7] = {0xFFFF, 0x0000, 0x8410, 0x87FF, 0xFFF0, 0x2124, 0x07FF};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(colorScheme()->color[i], want[i]) << i;
    // Among the seven values 0x07FF and 0x2124 occur once each, so these two checks also tie the
    // names to positions 6 and 5.
    EXPECT_EQ(colorScheme()->color[Colour::IndicatorOn], 0x07FF);
    EXPECT_EQ(colorScheme()->color[Colour::Panel], 0x2124);
}

TEST_F(Geometry, EditorAreaViewportOffsetsGlyphs)
{
    // The fake is cleared before gfxInit, so the Unset checks below see only what this test draws.
    fake::reset();
    gfxInit();
    gfxSetViewport(geometry480x320()->editorArea);
    gfxSetFont(&Text32Bold);
    gfxSetCursor(0, 0);
    gfxDrawGlyph(fontFindGlyph(CodeFallback, &Text32Bold), 0x07E0, 0x0000);
    // Cursor 0,0 inside the viewport is the panel pixel 40,80. The neighbours to the left and
    // above must stay untouched, which shows that the glyph did not start early.
    EXPECT_EQ(fake::pixel(40, 80), 0x07E0);
    EXPECT_EQ(fake::pixel(39, 80), fake::Unset);
    EXPECT_EQ(fake::pixel(40, 79), fake::Unset);
}

}  // namespace
