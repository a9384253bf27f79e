/*
 * Exercises the path from band levels to pixels, and the scale bar drawn with segments.
 * spectrumFeed fills the levels of two channels from an attached source or the random generator,
 * spectrumUpdate scales them and moves the columns and peak markers kept in BandState, and
 * spectrumDraw does that update and paints one of three modes. Drawing depends on newData, which
 * has to be set before a draw and is cleared by it. Results are read back from the fake port,
 * either as logged rectangles in drawing order or as pixels. The later tests compare whole
 * pictures after many frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/displayport.h"
#include "core/params.h"
#include "core/platform.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "models/spectrum.h"
#include "tests/support/fakeport.h"

namespace {

constexpr uint16_t Fg = 0xFFFF;
constexpr uint16_t Bg = 0x0000;
constexpr uint16_t ColumnColour = 0x87FF;
constexpr uint16_t PeakColour = 0xFFF0;

// Levels, band state, flags and panel are shared by the functions under test and live on between
// calls, so the reset here comes before each test touches them.
class Spectrum : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        gfxInit();
    }

    static SpectrumData& d() { return spectrumData(); }

    static void setLevels(uint8_t channel, uint8_t level)
    {
        for (auto& l : d().levels[channel])
            l = level;
    }

    static void clearPanel() { gfxFillRect(0, 0, 480, 320, Bg); }

    // One frame as the screen manager runs it.
    static void frame()
    {
        spectrumFeed();
        // spectrumDraw returns at once without this flag and clears it after drawing, so it has to
        // be set again for each frame.
        d().newData = true;
        spectrumDraw();
    }

    static std::vector<fake::Call> rects()
    {
        // The calls keep the order in which they were drawn, which lets a test address a column as
        // r[i].
        std::vector<fake::Call> out;
        for (const auto& c : fake::calls())
            if (c.kind == fake::Call::Rect)
                out.push_back(c);
        return out;
    }
};

::testing::AssertionResult isRect(const fake::Call& c, int x, int y, int w, int h, uint16_t colour)
{
    if (c.kind == fake::Call::Rect && c.x == x && c.y == y && c.w == w && c.h == h && c.colour1 == colour)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect " << c.x << "," << c.y << " " << c.w << "x" << c.h << " colour 0x"
                                         << std::hex << c.colour1;
}

}  // namespace

TEST_F(Spectrum, FeedTakesTwoRandomLowBytesPerLevelChannelZeroFirst)
{
    platformSeed(1234);
    spectrumFeed();
    // Seeding again with the same number replays the values the feed took. Two low bytes are
    // multiplied and the upper byte of the product is the level, so 255 and 255 give 65025 >> 8 =
    // 254. The loops must keep band outside and channel inside, or the replay falls out of step.
    srand(1234);
    for (int i = 0; i < SpectrumBands; ++i)
        for (int ch = 0; ch < 2; ++ch) {
            const unsigned a = static_cast<unsigned>(rand()) & 0xFF;
            const unsigned b = static_cast<unsigned>(rand()) & 0xFF;
            ASSERT_EQ(d().levels[ch][i], (a * b) >> 8) << "channel " << ch << " band " << i;
        }
}

namespace {

// A sound source double: a ramp per channel, or nothing when it is not live.
struct RampSource {
    bool live = true;
    int reads = 0;
    static bool read(void* context, uint8_t levels[2][SpectrumBands])
    {
        // The context is the pointer stored in the SpectrumSource, which gives this static
        // function its object back.
        auto* self = static_cast<RampSource*>(context);
        ++self->reads;
        // Returning false before writing anything makes the feed fall back to random levels. The
        // read is still counted, so a test can tell that the source was asked.
        if (!self->live)
            return false;
        for (int i = 0; i < SpectrumBands; ++i) {
            // One ramp climbs from 0 and the other descends from 255, so swapped channels or
            // shifted bands would show.
            levels[0][i] = static_cast<uint8_t>(i);
            levels[1][i] = static_cast<uint8_t>(255 - i);
        }
        return true;
    }
};

}  // namespace

TEST_F(Spectrum, FeedTakesTheAttachedSourcesLevelsAndFallsBackToRandomWhenItHasNone)
{
    RampSource ramp;
    const SpectrumSource source{&RampSource::read, &ramp};
    spectrumAttachSource(&source);
    platformSeed(77);
    spectrumFeed();
    EXPECT_EQ(ramp.reads, 1);
    for (int i = 0; i < SpectrumBands; ++i) {
        ASSERT_EQ(d().levels[0][i], i);
        ASSERT_EQ(d().levels[1][i], 255 - i);
    }
    EXPECT_EQ(platformRand(), (srand(77), rand())) << "a live source leaves the generator alone";

    // Not live: the pseudo-random levels, exactly as with no source at all.
    uint8_t unattached[2][SpectrumBands];
    // Seed 5 is used twice, first with no source and then with one that returns false. Equal
    // levels mean that the failed read uses up no random numbers and leaves no trace in the
    // result.
    spectrumAttachSource(nullptr);
    platformSeed(5);
    spectrumFeed();
    std::copy(&d().levels[0][0], &d().levels[0][0] + 2 * SpectrumBands, &unattached[0][0]);
    ramp.live = false;
    spectrumAttachSource(&source);
    platformSeed(5);
    spectrumFeed();
    // One read came from the live run and one from the run that was not live; the feed without a
    // source in between added none.
    EXPECT_EQ(ramp.reads, 2);
    EXPECT_TRUE(std::equal(&unattached[0][0], &unattached[0][0] + 2 * SpectrumBands, &d().levels[0][0]));
}

TEST_F(Spectrum, ColumnRisesAtOnceWithItsPeakOneAbove)
{
    d().levels[0][5] = 80;  // scaled by 160: 50
    // The second argument is a scale in 256ths: 80 * 160 / 256 = 50. The scaled value is written
    // back into levels, and prev keeps the height from before this update, here 0.
    spectrumUpdate(0, 160);
    const BandState& b = bandState(0);
    EXPECT_EQ(d().levels[0][5], 50);
    EXPECT_EQ(b.show[5], 50);
    EXPECT_EQ(b.fall[5], 1);
    EXPECT_EQ(b.peak[5], 51);
    EXPECT_EQ(b.prev[5], 0);
    EXPECT_EQ(b.show[4], 0);
    EXPECT_EQ(b.peak[4], 1);             // a silent band rests its marker one row up
    EXPECT_EQ(bandState(1).peak[5], 0);  // the other channel is untouched
}

TEST_F(Spectrum, ColumnFallsFasterAndFasterWhileThePeakSinksOneRowAtATime)
{
    d().levels[0][0] = 100;
    spectrumUpdate(0, 256);
    const BandState& b = bandState(0);
    ASSERT_EQ(b.show[0], 100);
    ASSERT_EQ(b.peak[0], 101);

    // The drop grows by one per update: 100 - 1 = 99, 99 - 2 = 97, 97 - 3 = 94, and so on to 22 -
    // 13 = 9. The next drop of 14 would go below zero, so the column stops at 0.
    const int shows[] = {99, 97, 94, 90, 85, 79, 72, 64, 55, 45, 34, 22, 9, 0, 0};
    int expectedPeak = 101;
    int expectedPrev = 100;
    for (int want : shows) {
        d().levels[0][0] = 0;
        spectrumUpdate(0, 256);
        --expectedPeak;
        EXPECT_EQ(b.show[0], want);
        EXPECT_EQ(b.prev[0], expectedPrev);
        EXPECT_EQ(b.peak[0], expectedPeak);
        expectedPrev = want;
    }
    // The marker stands at 86 after the 15 updates above and loses one row per update, so 200 more
    // are ample to show that it stops at 1.
    for (int i = 0; i < 200; ++i)
        spectrumUpdate(0, 256);
    EXPECT_EQ(b.peak[0], 1);  // comes to rest one row above the empty column
}

TEST_F(Spectrum, FallingColumnStopsAtTheCurrentLevel)
{
    const BandState& b = bandState(1);
    // The state expected after each update, where fall is the drop the next update will apply.
    // From 94 with fall 4 the column would reach 90, but the level is 92, so it lands on 92 and
    // fall starts again at 1. The peak keeps sinking by one row until the column rises past it at
    // 120.
    const struct {
        uint8_t level;
        int show, fall, peak;
    } steps[] = {
        {100, 100, 1, 101}, {90, 99, 2, 100},   {90, 97, 3, 99},
        {90, 94, 4, 98},    {92, 92, 1, 97},  // the fall would pass 92, so the column rests on the level
        {92, 92, 1, 96},    {120, 120, 1, 121},
    };
    for (const auto& s : steps) {
        // spectrumUpdate replaces the level with its scaled value, so it is written anew before
        // each step. A scale of 256 leaves the number as it is.
        d().levels[1][7] = s.level;
        spectrumUpdate(1, 256);
        EXPECT_EQ(b.show[7], s.show) << "level " << int(s.level);
        EXPECT_EQ(b.fall[7], s.fall) << "level " << int(s.level);
        EXPECT_EQ(b.peak[7], s.peak) << "level " << int(s.level);
    }
}

TEST_F(Spectrum, ColumnOfHeightZeroIsOnePixelHigh)
{
    // The arguments after the redraw flag are x, top row, width and height of the area, then the
    // heights of column, previous column and peak. A peak of 0 draws no marker, which leaves the
    // single rectangle on the bottom row 159.
    spectrumDrawColumn(true, 1, 0, 2, 160, 0, 0, 0);
    const auto r = rects();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(isRect(r[0], 1, 159, 2, 1, ColumnColour));
}

TEST_F(Spectrum, FullColumnDrawsTheBarAndAMarkerAboveIt)
{
    // Heights count upwards from the bottom of the area at 160 + 160 = 320, so a column of 30
    // begins at row 290 and a peak of 40 lies on row 280.
    spectrumDrawColumn(true, 5, 160, 2, 160, 30, 0, 40);
    auto r = rects();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(isRect(r[0], 5, 290, 2, 30, ColumnColour));
    EXPECT_TRUE(isRect(r[1], 5, 280, 2, 1, PeakColour));

    // Heights beyond the area are limited to one row less than the area.
    fake::clearCalls();
    // The peak is limited to 159 like the column, so the marker would fall on the column itself
    // and is left out.
    spectrumDrawColumn(true, 5, 0, 2, 160, 200, 0, 250);
    r = rects();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(isRect(r[0], 5, 1, 2, 159, ColumnColour));
}

TEST_F(Spectrum, IncrementalColumnDrawsOnlyWhatChanged)
{
    struct Case {
        const char* name;
        int show, prev, peak;
        std::vector<std::vector<int>> want;  // y, h, colour
    };
    // Each case lists the rectangles in drawing order: first the rows gained or lost between prev
    // and show, then the row above the peak in background, then the marker. With a peak of 21 the
    // marker is on row 160 - 21 = 139 and row 138 is cleared, where a marker that has just sunk by
    // one row stood before. A peak at column height clears the row above but draws no marker, and
    // a peak of 0 skips both.
    const Case cases[] = {
        {"unchanged with the peak just above", 20, 20, 21, {{138, 1, Bg}, {139, 1, PeakColour}}},
        {"rise", 30, 20, 31, {{130, 10, ColumnColour}, {128, 1, Bg}, {129, 1, PeakColour}}},
        {"fall", 10, 20, 21, {{140, 10, Bg}, {138, 1, Bg}, {139, 1, PeakColour}}},
        {"peak at the column", 5, 5, 5, {{154, 1, Bg}}},
        {"no peak (mixed mode)", 12, 10, 0, {{148, 2, ColumnColour}}},
    };
    for (const Case& c : cases) {
        fake::clearCalls();
        spectrumDrawColumn(false, 9, 0, 2, 160, static_cast<int16_t>(c.show), static_cast<int16_t>(c.prev),
                           static_cast<int16_t>(c.peak));
        const auto r = rects();
        ASSERT_EQ(r.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_TRUE(isRect(r[i], 9, c.want[i][0], 2, c.want[i][1], static_cast<uint16_t>(c.want[i][2]))) << c.name;
    }
}

TEST_F(Spectrum, DrawsNothingWithoutNewData)
{
    d().fullRedraw = true;
    spectrumDraw();
    EXPECT_TRUE(fake::calls().empty());
    // The request for a full redraw outlives the skipped call, so the next draw with new data
    // still honours it.
    EXPECT_TRUE(d().fullRedraw);
    // An update would have left 1 here, since even a silent band rests its marker one row up.
    EXPECT_EQ(bandState(0).peak[0], 0);  // no update either
}

TEST_F(Spectrum, StereoDrawsChannelZeroAboveAndChannelOneBelow)
{
    setLevels(0, 255);  // 159 rows, the marker at 160 limited onto the column: none drawn
    setLevels(1, 80);   // 50 rows
    d().newData = true;
    d().fullRedraw = true;
    spectrumDraw();
    const auto r = rects();
    // The columns of channel 0 come first, one rectangle apiece. Those of channel 1 follow as
    // pairs of bar and marker, so r[120] and r[121] both belong to its first column, with the bar
    // from row 320 - 50 = 270 and the marker at 320 - 51 = 269.
    ASSERT_EQ(r.size(), 120u + 240u);  // channel 1 columns carry a peak marker
    EXPECT_TRUE(isRect(r[0], 1, 1, 2, 159, ColumnColour));
    EXPECT_TRUE(isRect(r[119], 477, 1, 2, 159, ColumnColour));
    EXPECT_TRUE(isRect(r[120], 1, 270, 2, 50, ColumnColour));
    EXPECT_TRUE(isRect(r[121], 1, 269, 2, 1, PeakColour));
    EXPECT_FALSE(d().newData);
    EXPECT_FALSE(d().fullRedraw);
}

TEST_F(Spectrum, MixedStacksBothChannelsOverTheFullHeight)
{
    d().mode = SpectrumMode::Mixed;
    setLevels(0, 255);
    setLevels(1, 255);
    d().newData = true;
    d().fullRedraw = true;
    spectrumDraw();
    const auto r = rects();
    ASSERT_EQ(r.size(), 120u);
    // Each channel scales to 255 * 160 / 256 = 159, and the stacked 318 rows leave rows 0 and 1
    // free at the top. There is no second rectangle per column because this mode has no peak
    // marker.
    for (size_t i = 0; i < r.size(); ++i)
        ASSERT_TRUE(isRect(r[i], 1 + 4 * static_cast<int>(i), 2, 2, 318, ColumnColour)) << "column " << i;
    // A full redraw paints the columns alone. The rows above them and the gaps between them keep
    // what was there, so a caller that needs a clean background has to clear it first.
    EXPECT_EQ(fake::pixel(1, 1), fake::Unset);
    EXPECT_EQ(fake::pixel(2, 2), ColumnColour);
    EXPECT_EQ(fake::pixel(3, 319), fake::Unset);
    EXPECT_FALSE(d().newData);
    EXPECT_FALSE(d().fullRedraw);
}

TEST_F(Spectrum, WaterfallDrawsOneLineOfCellsAndWrapsAtTheRightEdge)
{
    d().mode = SpectrumMode::Waterfall;
    // The position moves on before the line is drawn, so 478 draws in column 479, and the next
    // step wraps to 0.
    d().waterfallX = 478;
    for (int want : {479, 0, 1}) {
        setLevels(0, 255);  // 159 + 159: white
        setLevels(1, 255);
        d().levels[0][0] = 0;  // band 0 silent: black
        d().levels[1][0] = 0;
        d().levels[0][1] = 80;  // 50 + 0: inside the blue to cyan ramp
        d().levels[1][1] = 0;
        fake::clearCalls();
        d().newData = true;
        d().fullRedraw = true;
        spectrumDraw();
        EXPECT_EQ(d().waterfallX, want);
        const auto r = rects();
        // 107 cells of three rows need 321 rows, one more than the panel has, so the top cell
        // loses a row. Bands from 107 upwards have no cell.
        ASSERT_EQ(r.size(), 107u);
        for (size_t i = 0; i < r.size(); ++i) {
            const uint16_t colour = i == 0 ? 0x0000 : i == 1 ? 0x04BF : 0xFFFF;
            // Cell i covers rows 317 - 3i .. 319 - 3i; the top one (i = 106) is cut to rows 0..1.
            const int top = 317 - 3 * static_cast<int>(i);
            ASSERT_TRUE(isRect(r[i], want, top < 0 ? 0 : top, 1, top < 0 ? 3 + top : 3, colour)) << "cell " << i;
        }
        EXPECT_FALSE(d().newData);
        EXPECT_FALSE(d().fullRedraw);
    }
    EXPECT_EQ(fake::pixel(0, 319), 0x0000);  // band 0 on the last three rows
    EXPECT_EQ(fake::pixel(0, 317), 0x0000);
    EXPECT_EQ(fake::pixel(0, 316), 0x04BF);  // band 1 on the three rows above
    EXPECT_EQ(fake::pixel(0, 314), 0x04BF);
    EXPECT_EQ(fake::pixel(0, 313), 0xFFFF);
    EXPECT_EQ(fake::pixel(0, 0), 0xFFFF);  // the top cell reaches row 0
    EXPECT_EQ(fake::borderPixels(), 0);    // and nothing reaches below the panel
}

TEST_F(Spectrum, ModeOutsideTheThreeDrawsNothingButClearsTheFlags)
{
    // The values lie just above, just below and far outside the modes 0 to 2. The flags are
    // cleared although nothing is drawn, so the same data is not tried again on the next call.
    for (int32_t mode : {3, -1, 1000}) {
        d().mode = mode;
        d().newData = true;
        d().fullRedraw = true;
        spectrumDraw();
        EXPECT_TRUE(fake::calls().empty()) << "mode " << mode;
        EXPECT_FALSE(d().newData);
        EXPECT_FALSE(d().fullRedraw);
    }
}

TEST_F(Spectrum, InitTakesTheStoredModeSignExtended)
{
    spectrumInit();
    EXPECT_EQ(d().mode, SpectrumMode::Stereo);  // factory default

    // The store holds 16-bit values while the mode is a signed 32-bit number, so 0xFFFF arrives as
    // -1 and not as 65535. No mode matches it and spectrumDraw then paints nothing.
    fake::store()[ParamId::SpectrumMode] = 0xFFFF;
    spectrumInit();
    EXPECT_EQ(d().mode, -1);

    fake::store()[ParamId::SpectrumMode] = 2;
    spectrumInit();
    EXPECT_EQ(d().mode, SpectrumMode::Waterfall);
    d().newData = true;
    spectrumDraw();
    const auto r = rects();
    ASSERT_EQ(r.size(), 107u);
    // waterfallX starts at 0 and moves before drawing, so the first line lands in column 1. The
    // levels were not fed and are zero, which gives black.
    EXPECT_TRUE(isRect(r[0], 1, 317, 1, 3, 0x0000));  // band 0 on the last three rows
}

TEST_F(Spectrum, WaterfallColourRampsFromBlackToWhite)
{
    // Each ramp spans 32 sums and changes one field of the 5-6-5 colour. Red and blue move by one
    // per step, green by two because it has six bits. Sum 100 is step 4 of green to yellow: red 4
    // gives 0x2000 + 0x07E0 = 0x27E0. Sum 40 is step 8 of blue to cyan: green 2 * 8 + 1 = 17 gives
    // 0x023F. From 224 on the colour stays white.
    const struct {
        uint16_t g, colour;
    } cases[] = {
        {0, 0x0000},   {16, 0x0010},  {31, 0x001F},   // black to blue
        {32, 0x003F},  {40, 0x023F},  {63, 0x07FF},   // blue to cyan
        {64, 0x07FF},  {80, 0x07EF},  {95, 0x07E0},   // cyan to green
        {96, 0x07E0},  {100, 0x27E0}, {127, 0xFFE0},  // green to yellow
        {128, 0xFFC0}, {140, 0xFCC0}, {159, 0xF800},  // yellow to red
        {160, 0xF800}, {170, 0xF80A}, {191, 0xF81F},  // red to magenta
        {192, 0xF83F}, {200, 0xFA3F}, {223, 0xFFFF},  // magenta to white
        {224, 0xFFFF}, {318, 0xFFFF}, {510, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(waterfallColour(c.g), c.colour) << "level sum " << c.g;
}

namespace {

// Segments whose upper part shows the foreground colour.
std::vector<int> litSegments(const ScaleBar& bar)
{
    // One pixel is sampled in each part of a segment. The middle strip must show the foreground
    // whether the segment is lit or not, and the parts above and below it must agree. An unlit
    // segment has to read as background exactly, so one that was not painted is reported too.
    std::vector<int> lit;
    const int pitch = bar.length / bar.count;
    for (int i = 0; i < bar.count; ++i) {
        const int x = i * pitch;
        EXPECT_EQ(fake::pixel(x + bar.segmentWidth - 1, bar.y + bar.sideHeight), Fg) << "middle strip " << i;
        const uint16_t upper = fake::pixel(x, bar.y);
        EXPECT_EQ(fake::pixel(x, bar.y + bar.sideHeight + bar.middleHeight), upper) << "lower part " << i;
        if (upper == Fg)
            lit.push_back(i);
        else
            EXPECT_EQ(upper, Bg) << "segment " << i;
    }
    return lit;
}

// Both ends are included. A last below first, as in 0 and -1, gives an empty list, which stands
// for a bar with nothing lit.
std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

}  // namespace

TEST_F(Spectrum, ScaleBarLightsTheValueWithinItsRange)
{
    const ScaleBar& audio = dispGeometry()->audioBar;
    const ScaleBar& tuner = dispGeometry()->tunerBar;
    // A range with min equal to -max fills from the middle pair 37 and 38, others fill from the
    // left. Volume -40 is 39 steps above -79, and 39 * 76 / 79 gives 37 lit segments, 0 to 36.
    // Balance -1 reaches 38 * 1 / 7 = 5 segments to the left, from 33. The range 0 to 0 counts as
    // symmetric and lights the pair, while 5 to 5 lights nothing.
    const struct {
        const char* name;
        const ScaleBar& bar;
        int value, min, max, first, last;  // lit segments; first > last for none
    } cases[] = {
        {"volume at minimum", audio, -79, -79, 0, 0, -1},
        {"volume at maximum", audio, 0, -79, 0, 0, 75},
        {"volume in between", audio, -40, -79, 0, 0, 36},
        {"balance centred", audio, 0, -7, 7, 37, 38},
        {"balance right", audio, 7, -7, 7, 37, 75},
        {"balance left", audio, -7, -7, 7, 0, 38},
        {"balance one left", audio, -1, -7, 7, 33, 38},
        {"tuner 99.50 MHz", tuner, 9950, 8700, 10800, 0, 47},
        {"tuner at the top", tuner, 10800, 8700, 10800, 0, 81},
        {"below an asymmetric range", audio, -100, -79, 0, 0, -1},
        {"empty range", audio, 5, 5, 5, 0, -1},
        {"zero range", audio, 0, 0, 0, 37, 38},
    };
    for (const auto& c : cases) {
        fake::reset();
        drawScaleBar(c.bar, static_cast<int16_t>(c.value), static_cast<int16_t>(c.min), static_cast<int16_t>(c.max));
        EXPECT_EQ(litSegments(c.bar), range(c.first, c.last)) << c.name;
        EXPECT_EQ(fake::borderPixels() + fake::outsideDraws(), 0) << c.name;
    }
}

TEST_F(Spectrum, ScaleBarWithoutSegmentsDrawsNothing)
{
    for (int16_t count : {0, -3}) {
        ScaleBar bar = dispGeometry()->audioBar;
        bar.count = count;
        // The three calls take a range filled from the left, a symmetric one and an empty one, so
        // a count of zero or less must be caught on each of these ways, before it can serve as a
        // divisor for the segment pitch.
        drawScaleBar(bar, 5, 0, 10);
        drawScaleBar(bar, 0, -7, 7);
        drawScaleBar(bar, 5, 5, 5);
    }
    EXPECT_TRUE(fake::calls().empty());
}

// After a run of random frames drawn incrementally, the panel matches a full
// redraw of the same column state on a cleared area.
TEST_F(Spectrum, IncrementalFramesMatchAFullRedraw)
{
    const struct {
        int32_t mode;
        const char* png;
    } modes[] = {
        {SpectrumMode::Stereo, "spectrum_stereo.png"},
        {SpectrumMode::Mixed, "spectrum_mixed.png"},
    };
    for (const auto& m : modes) {
        fake::reset();
        platformSeed(42);
        d().mode = m.mode;
        // Both pictures start from the same background, because the drawing leaves gaps and the
        // area above the columns as they are.
        clearPanel();
        // The first frame is drawn in full and clears the flag, so the other 59 build on the
        // pixels of the frame before.
        d().fullRedraw = true;
        for (int i = 0; i < 60; ++i)
            frame();
        EXPECT_TRUE(fake::savePng(m.png));
        std::vector<uint16_t> incremental;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x)
                incremental.push_back(fake::pixel(x, y));

        clearPanel();
        // The columns are drawn straight from the band state. Another spectrumDraw would update
        // first and move them away from the picture being compared.
        const BandState& b0 = bandState(0);
        const BandState& b1 = bandState(1);
        for (int i = 0; i < 120; ++i) {
            const int16_t x = static_cast<int16_t>(1 + 4 * i);
            if (m.mode == SpectrumMode::Stereo) {
                spectrumDrawColumn(true, x, 0, 2, 160, b0.show[i], b0.prev[i], b0.peak[i]);
                spectrumDrawColumn(true, x, 160, 2, 160, b1.show[i], b1.prev[i], b1.peak[i]);
            } else {
                // Mixed mode adds the heights of both channels over 320 rows and passes a peak of
                // 0, so no marker appears.
                spectrumDrawColumn(true, x, 0, 2, 320, static_cast<int16_t>(b0.show[i] + b1.show[i]),
                                   static_cast<int16_t>(b0.prev[i] + b1.prev[i]), 0);
            }
        }
        int differing = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x)
                differing += fake::pixel(x, y) != incremental[static_cast<size_t>(y * 480 + x)];
        EXPECT_EQ(differing, 0) << m.png;
    }
}

TEST_F(Spectrum, WaterfallPictureAfterSomeFrames)
{
    platformSeed(42);
    d().mode = SpectrumMode::Waterfall;
    clearPanel();
    for (int i = 0; i < 200; ++i)
        frame();
    EXPECT_TRUE(fake::savePng("spectrum_waterfall.png"));
    EXPECT_EQ(d().waterfallX, 200);
    EXPECT_EQ(fake::borderPixels(), 0);  // every cell stays inside the panel
    // The 200 lines fill columns 1 to 200, so column 201 must still show the background from
    // clearPanel.
    for (int y = 0; y < 320; ++y)
        ASSERT_EQ(fake::pixel(201, y), Bg) << "row " << y;
}
