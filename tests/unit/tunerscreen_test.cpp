/*
 * Tests what the tuner screen puts on a fake panel for a given tuner state. Each test edits
 * tunerState, calls drawTunerScreen with true for a full draw or false for an update, then
 * compares panel pixels or the recorded drawing calls. Update tests need a full draw first, since
 * an update draws just what differs from the previous one. Expected positions come from the active
 * geometry set and the glyph sizes, with 480 as the right edge.
 */
#include <gtest/gtest.h>

#include "core/platform.h"
#include "gfx/data/geometry.h"
#include "models/spectrum.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "screens/manager.h"
#include "screens/tunerscreen.h"
#include "tests/support/fakeport.h"
#include "tests/unit/screens_support.h"

using namespace screens_test;

namespace {

constexpr uint16_t On = 0x07FF;
constexpr uint16_t Off = 0x2124;

class TunerScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the fakes first; the geometry pointer is fetched after the display is set up, and
        // the helpers below depend on it.
        fake::resetAll();
        platformSeed(1);
        initDisplay();
        stationsInit();
        g = screenGeometry();
        TunerState& t = tunerState();
        t.settings.freqMin = 8700;
        t.settings.freqMax = 10800;
        t.settings.forceMono = false;
        t.settings.rds = true;
        // 8750 is the frequency of station 0, so the default state shows a stored station.
        t.status.freq = 8750;
        t.status.flags = 0;
        clearArea();
    }

    static std::string frequency(const char* mhz, const char* hundredths)
    {
        // The megahertz part is padded to three characters, so 8750 is passed as \" 87\" and
        // \"50\" and takes the same number of characters as 10790.
        return spaced("FM ") + spaced(mhz) + S + "." + S + spaced(hundredths);
    }

    ::testing::AssertionResult showsNumber(const char* text)
    {
        // The number is right-aligned: its start is 480 less the width of the text including the
        // spacing glyphs.
        const std::string glyphs = spaced(text);
        return panelShows(480 - textWidth(g->stationNumberFont, glyphs), g->valueRow, g->stationNumberFont, glyphs);
    }

    int nameRow() const
    {
        // The name sits directly under the tuner bar, whose height is two side parts plus the
        // middle part.
        return g->tunerBar.y + 2 * g->tunerBar.sideHeight + g->tunerBar.middleHeight;
    }

    // The lookup result is used without a null check, so the icon must exist in the current icon
    // set.
    int iconWidth(uint8_t number) const { return fontFindGlyph(number, g->icons)->width; }
    int iconHeight(uint8_t number) const { return fontFindGlyph(number, g->icons)->height; }
    int rdsY() const { return iconHeight(IconId::Rds) + g->iconGap; }

    std::vector<fake::Call> indicatorDraws()
    {
        // Indicators are images that end at the right edge above the value row. The station number
        // also ends there, but it starts on the value row and so is left out.
        std::vector<fake::Call> out;
        for (const fake::Call& c : callsOf(fake::Call::Image))
            if (c.y < g->valueRow && c.x + c.w == 480)
                out.push_back(c);
        return out;
    }

    const GeometrySet* g = nullptr;
};

}  // namespace

TEST_F(TunerScreen, StoredStation)
{
    drawTunerScreen(true);
    fake::savePng("screen_tuner_stored.png");
    EXPECT_TRUE(panelShows(0, 0, g->titleFont, frequency(" 87", "50")));
    EXPECT_TRUE(showsNumber(" 0"));
    const std::string name = spaced("Relax FM");
    const int w = textWidth(g->stationNameFont, name);
    EXPECT_TRUE(panelShows(0, nameRow(), g->stationNameFont, name));
    // The rest of the row, from the end of the name to the end of the bar, must be black.
    EXPECT_TRUE(allPixels(w, nameRow(), g->tunerBar.length - w, fontHeight(g->stationNameFont), Black));
    EXPECT_EQ(fake::outsideDraws() + fake::borderPixels(), 0);

    tunerState().status.freq = 10790;  // record 22, a Cyrillic name
    drawTunerScreen(false);
    EXPECT_TRUE(panelShows(0, 0, g->titleFont, frequency("107", "90")));
    EXPECT_TRUE(showsNumber("22"));
    EXPECT_TRUE(panelShows(0, nameRow(), g->stationNameFont, spaced("Альфа радио")));
}

TEST_F(TunerScreen, UnstoredFrequencyClearsTheName)
{
    // Drawn first so that any pixels the update fails to erase would show up in the black check
    // below.
    tunerState().status.freq = 10570;  // "Душевное радио", a long name
    drawTunerScreen(true);
    tunerState().status.freq = 9955;
    drawTunerScreen(false);
    fake::savePng("screen_tuner_unstored.png");
    EXPECT_TRUE(panelShows(0, 0, g->titleFont, frequency(" 99", "55")));
    EXPECT_TRUE(showsNumber("--"));
    EXPECT_TRUE(allPixels(0, nameRow(), g->tunerBar.length, fontHeight(g->stationNameFont), Black));
}

TEST_F(TunerScreen, StereoIndicator)
{
    // Forced mono wins over the stereo flag. Without it the stereo icon is shown either way, and
    // the flag decides the colour.
    const struct {
        bool forceMono;
        uint16_t flags;
        uint8_t icon;
        uint16_t colour;
    } cases[] = {
        {true, 0, IconId::Mono, On},
        {true, TunerFlag::Stereo, IconId::Mono, On},
        {false, TunerFlag::Stereo, IconId::Stereo, On},
        {false, 0, IconId::Stereo, Off},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.icon) * 16 + c.flags);
        tunerState().settings.forceMono = c.forceMono;
        tunerState().status.flags = c.flags;
        // Icons from the previous case would otherwise remain on the panel.
        clearArea();
        drawTunerScreen(true);
        EXPECT_TRUE(showsIcon(480 - iconWidth(c.icon), 0, g->icons, c.icon, c.colour));
    }
}

TEST_F(TunerScreen, RdsIndicatorUnderTheStereoIndicator)
{
    tunerState().settings.rds = false;
    drawTunerScreen(true);
    EXPECT_TRUE(showsIcon(480 - iconWidth(IconId::Rds), rdsY(), g->icons, IconId::Rds, Off));
    // rdsY uses the RDS icon's own height, which places it under the stereo icon just because both
    // icons are equally high.
    EXPECT_EQ(rdsY(), iconHeight(IconId::Stereo) + g->iconGap);

    // Changed on its own, after other drawing moved the cursor.
    tunerState().status.freq = 9950;
    drawTunerScreen(false);
    tunerState().settings.rds = true;
    // Forgets the earlier drawing, so the single draw found below must come from the RDS change.
    fake::clearCalls();
    drawTunerScreen(false);
    const auto draws = indicatorDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].y, rdsY());
    EXPECT_TRUE(showsIcon(480 - iconWidth(IconId::Rds), rdsY(), g->icons, IconId::Rds, On));
}

TEST_F(TunerScreen, IndicatorsRedrawOnlyWhenTheyChange)
{
    drawTunerScreen(true);
    fake::clearCalls();
    drawTunerScreen(false);
    // With nothing changed, an update makes no drawing calls at all.
    EXPECT_TRUE(fake::calls().empty());

    // A new frequency updates the number to 9 but must leave both indicators alone.
    tunerState().status.freq = 9950;
    drawTunerScreen(false);
    EXPECT_TRUE(indicatorDraws().empty());
    EXPECT_TRUE(showsNumber(" 9"));

    fake::clearCalls();
    tunerState().status.flags = TunerFlag::Stereo;
    drawTunerScreen(false);
    auto draws = indicatorDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].y, 0);
    EXPECT_EQ(draws[0].colour1, On);

    fake::clearCalls();
    // The stereo flag is still set, so this swaps the stereo icon for the mono one, again with one
    // draw.
    tunerState().settings.forceMono = true;
    drawTunerScreen(false);
    draws = indicatorDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(showsIcon(480 - iconWidth(IconId::Mono), 0, g->icons, IconId::Mono, On));
}

TEST_F(TunerScreen, DrawsTheLowerSpectrumChannelOnNewData)
{
    drawTunerScreen(true);
    spectrumFeed();
    // Both flags are requests that the draw has to consume; the checks below expect them cleared.
    spectrumData().newData = true;
    spectrumData().fullRedraw = true;
    fake::clearCalls();
    drawTunerScreen(false);
    EXPECT_FALSE(spectrumData().newData);
    EXPECT_FALSE(spectrumData().fullRedraw);
    const auto rects = callsOf(fake::Call::Rect);
    // Without this check an empty list would let the loop below pass unnoticed.
    ASSERT_FALSE(rects.empty());
    for (const fake::Call& c : rects)
        EXPECT_GE(c.y, 160);
}
