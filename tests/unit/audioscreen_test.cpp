/*
 * Draws the audio parameter screen on the fake panel and reads the result back. SetUp writes
 * parameters and ranges straight into the model, without stored settings or a driver. A test then
 * clears the area, calls drawAudioParamScreen with true for a full draw or false for an update,
 * and checks either the panel's pixels or the log of draw calls.
 */
#include <gtest/gtest.h>

#include "core/platform.h"
#include "gfx/data/geometry.h"
#include "models/audio.h"
#include "models/spectrum.h"
#include "screens/audioscreen.h"
#include "screens/manager.h"
#include "tests/support/fakeport.h"
#include "tests/unit/screens_support.h"

using namespace screens_test;

namespace {

// The third number scales a value to decibels in eighths: 8 shows the value itself, 16 doubles it,
// and 5 gives 5/8 of it with the fraction dropped towards zero. So -12 at step 5 is -7.5 and shows
// as -7.
const ParamRange Wide8 = {-100, 100, 8};
const ParamRange Wide5 = {-100, 100, 5};
const ParamRange Volume = {-79, 0, 8};
const ParamRange Balance = {-7, 7, 8};
const ParamRange Gain = {0, 15, 16};

class AudioScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        platformSeed(1);
        initDisplay();
        g = screenGeometry();
        AudioData& a = audioState().data;
        // The model keeps the address of the range, which is why the ranges are file-wide
        // constants that outlive each test.
        a.params[AudioParamIndex::Volume] = {&Volume, -30};
        a.params[AudioParamIndex::Balance] = {&Balance, 2};
        a.params[AudioParamIndex::Gain] = {&Gain, 6};
        a.currentInput = 1;
        a.inputKind[1] = InputKind::Guitar;
    }

    // The value, three characters wide, right-aligned at the area's edge.
    ::testing::AssertionResult showsValue(const char* text)
    {
        const std::string glyphs = spaced(text);
        return panelShows(480 - textWidth(g->valueFont, glyphs), g->valueRow, g->valueFont, glyphs);
    }

    // The icon ends at the panel's right edge; the width of the first entry is used for whichever
    // icon is shown.
    int iconX() const { return 480 - g->icons->entries[0].glyph->width; }

    bool drewInTitleRow()
    {
        // The title and the icon are images drawn at y = 0, so one such call since the last
        // clearCalls means the title row was drawn.
        for (const fake::Call& c : callsOf(fake::Call::Image))
            if (c.y == 0)
                return true;
        return false;
    }

    const GeometrySet* g = nullptr;
};

}  // namespace

TEST_F(AudioScreen, ValueInWholeDecibels)
{
    const struct {
        int8_t value;
        const ParamRange* range;
        const char* text;
    } cases[] = {
        {-20, &Wide8, "-20"}, {3, &Wide5, "  1"}, {-3, &Wide5, " -1"}, {-12, &Wide5, " -7"},
        {0, &Wide8, "  0"},   {15, &Gain, " 30"}, {-79, &Volume, "-79"}, {7, nullptr, "  0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The last case has no range: its value of 7 must show as 0 and the null pointer must not
        // be followed.
        audioState().data.params[AudioParamIndex::Bass] = {c.range, c.value};
        // Wipes the previous case's digits, which could otherwise satisfy the check.
        clearArea();
        drawAudioParamScreen(true, AudioParamIndex::Bass);
        EXPECT_TRUE(showsValue(c.text));
    }
}

TEST_F(AudioScreen, TitleIconAndBar)
{
    clearArea();
    drawAudioParamScreen(true, AudioParamIndex::Volume);
    fake::savePng("screen_volume.png");
    EXPECT_TRUE(panelShows(0, 0, g->titleFont, spaced("Volume")));
    EXPECT_TRUE(showsIcon(iconX(), 0, g->icons, IconId::AudioParam + AudioParamIndex::Volume, White));
    EXPECT_TRUE(showsValue("-30"));
    // -30 of -79..0 on 76 segments: 47 lit from the left, a thin line after them.
    const ScaleBar& bar = g->audioBar;
    // (-30 + 79) * 76 / 79 is 47.1, so segment 46 is the last one lit, over its full height.
    const int pitch = bar.length / bar.count;
    EXPECT_TRUE(allPixels(46 * pitch, bar.y, bar.segmentWidth, 2 * bar.sideHeight + bar.middleHeight, White));
    // Segment 47 is the first unlit one: its upper side band is black and only the middle band is
    // white.
    EXPECT_TRUE(allPixels(47 * pitch, bar.y, bar.segmentWidth, bar.sideHeight, Black));
    EXPECT_TRUE(allPixels(47 * pitch, bar.y + bar.sideHeight, bar.segmentWidth, bar.middleHeight, White));

    clearArea();
    drawAudioParamScreen(true, AudioParamIndex::Balance);
    fake::savePng("screen_balance.png");
    EXPECT_TRUE(panelShows(0, 0, g->titleFont, spaced("Balance")));
    EXPECT_TRUE(showsIcon(iconX(), 0, g->icons, IconId::AudioParam + AudioParamIndex::Balance, White));
    EXPECT_TRUE(showsValue("  2"));
    EXPECT_EQ(fake::outsideDraws() + fake::borderPixels(), 0);
}

TEST_F(AudioScreen, GainIsTitledByTheInputKind)
{
    clearArea();
    drawAudioParamScreen(true, AudioParamIndex::Gain);
    fake::savePng("screen_input.png");
    // Input 1 is selected and its kind is Guitar, so that name stands as the title. The gain of 6
    // at step 16 shows as 12.
    EXPECT_TRUE(panelShows(0, 0, g->titleFont, spaced("Guitar")));
    EXPECT_TRUE(showsIcon(iconX(), 0, g->icons, 71, White));
    EXPECT_TRUE(showsValue(" 12"));
}

TEST_F(AudioScreen, CorruptedInputKindHasNoTitleOrIcon)
{
    for (uint8_t kind : {uint8_t(13), uint8_t(40), uint8_t(255)}) {
        SCOPED_TRACE(int(kind));
        audioState().data.inputKind[1] = kind;
        clearArea();
        // Starts the log afresh, so that drewInTitleRow judges this draw and not the clearing
        // before it.
        fake::clearCalls();
        drawAudioParamScreen(true, AudioParamIndex::Gain);
        EXPECT_FALSE(drewInTitleRow());
        // The value does not depend on the input kind and must still appear.
        EXPECT_TRUE(showsValue(" 12"));
        EXPECT_EQ(fake::outsideDraws(), 0);
    }
}

TEST_F(AudioScreen, IndexBeyondTheParametersDrawsNothing)
{
    // Count is the first index past the parameters and 255 the largest a byte holds.
    fake::clearCalls();
    drawAudioParamScreen(true, AudioParamIndex::Count);
    drawAudioParamScreen(true, 255);
    EXPECT_TRUE(fake::calls().empty());
}

TEST_F(AudioScreen, OnlyAChangedValueIsRedrawn)
{
    clearArea();
    drawAudioParamScreen(true, AudioParamIndex::Volume);
    fake::clearCalls();
    // An update with the same value and no new spectrum data must not touch the panel.
    drawAudioParamScreen(false, AudioParamIndex::Volume);
    EXPECT_TRUE(fake::calls().empty());

    audioState().data.params[AudioParamIndex::Volume].value = -31;
    drawAudioParamScreen(false, AudioParamIndex::Volume);
    // A new value redraws the digits but leaves the title and icon alone.
    EXPECT_FALSE(drewInTitleRow());
    EXPECT_TRUE(showsValue("-31"));
}

TEST_F(AudioScreen, DrawsTheLowerSpectrumChannelOnNewData)
{
    clearArea();
    drawAudioParamScreen(true, AudioParamIndex::Volume);
    spectrumFeed();
    spectrumData().newData = true;
    spectrumData().fullRedraw = true;
    fake::clearCalls();
    drawAudioParamScreen(false, AudioParamIndex::Volume);
    // Drawing uses up both flags, so the next update does not repeat the work.
    EXPECT_FALSE(spectrumData().newData);
    EXPECT_FALSE(spectrumData().fullRedraw);
    const auto rects = callsOf(fake::Call::Rect);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(rects.empty());
    // 160 is half the panel's 320 lines; the spectrum must keep to the lower half.
    for (const fake::Call& c : rects)
        EXPECT_GE(c.y, 160);
}
