/*
 * Draws the clock and timer screens on the fake panel and checks them in two ways: by comparing
 * the panel's pixels with an expected glyph sequence, and by reading the log of drawing calls to
 * see how little was sent. Repeated draws are expected to send only what changed, so tests alter
 * the time, the edited field or the brightness in between and clear the log just before the draw
 * they measure. Expected positions are computed here from glyph widths and a panel width of 480
 * pixels.
 */
#include <gtest/gtest.h>

#include "core/platform.h"
#include "gfx/data/geometry.h"
#include "models/clock.h"
#include "models/spectrum.h"
#include "screens/manager.h"
#include "screens/timescreen.h"
#include "tests/support/fakeport.h"
#include "tests/unit/screens_support.h"

using namespace screens_test;

namespace {

constexpr int64_t Wednesday = 1110963907;  // 2005-03-16 09:05:07 UTC
// Exactly 86400 seconds after Wednesday, so the time of day stays the same while the date and
// weekday change.
constexpr int64_t Thursday = 1111050307;   // 2005-03-17 09:05:07 UTC

class TimeScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        platformSetTime(Wednesday);
        platformSeed(1);
        initDisplay();
        clockSetEditField(ClockField::None);
        g = screenGeometry();
    }

    int digit(const Font* f) const { return fontFindGlyph('0', f)->width; }
    int space(const Font* f) const { return fontFindGlyph(0xE28088, f)->width; }
    // These sums count 3 spaces and 2 digits for a two-digit field and 3 spaces for a separator,
    // so three fields and two separators make 15 spaces and 6 digits. The four-digit year takes 5
    // spaces, hence 6 + 6 + 5 = 17 for the date. They hold only while all digits are as wide as 0.
    int timeX() const { return (480 - (15 * space(g->timeFont) + 6 * digit(g->timeFont))) / 2; }
    int dateX() const { return (480 - (17 * space(g->dateFont) + 8 * digit(g->dateFont))) / 2; }
    // Halving the width first matters when it is odd: a name 101 pixels wide starts at 240 - 50 =
    // 190, whereas (480 - 101) / 2 would give 189.
    int weekdayX(const char* name) const { return 240 - textWidth(g->weekdayFont, spaced(name)) / 2; }

    const GeometrySet* g = nullptr;
};

// Includes the separator after the day, unlike Month, so its width is the offset from the day to
// the month.
const std::string Day = field("16") + separator(".");
const std::string Month = field("03");
const std::string Year = S + spaced("20") + field("05");

}  // namespace

TEST_F(TimeScreen, ShowsTimeDateAndWeekdayCentred)
{
    drawTimeScreen();
    fake::savePng("screen_time.png");
    EXPECT_TRUE(panelShows(timeX(), g->timeRow, g->timeFont,
                           field("09") + separator(":") + field("05") + separator(":") + field("07")));
    EXPECT_TRUE(panelShows(dateX(), g->dateRow, g->dateFont, Day + Month + separator(".") + Year));
    EXPECT_TRUE(panelShows(weekdayX("WEDNESDAY"), g->weekdayRow, g->weekdayFont, spaced("WEDNESDAY")));
    EXPECT_EQ(fake::outsideDraws() + fake::borderPixels(), 0);
}

TEST_F(TimeScreen, EditedFieldIsInverted)
{
    const int monthX = dateX() + textWidth(g->dateFont, Day);
    const int yearX = monthX + textWidth(g->dateFont, Month + separator("."));

    clockSetEditField(ClockField::Month);
    drawTimeScreen();
    fake::savePng("screen_time_month.png");
    EXPECT_TRUE(panelShows(dateX(), g->dateRow, g->dateFont, Day));
    EXPECT_TRUE(panelShows(monthX, g->dateRow, g->dateFont, Month, Black, White));
    EXPECT_TRUE(
        panelShows(yearX - textWidth(g->dateFont, separator(".")), g->dateRow, g->dateFont, separator(".") + Year));

    // The panel is not cleared between the steps, so this draw has to return the month to normal
    // colours besides inverting the year.
    clockSetEditField(ClockField::Year);
    drawTimeScreen();
    EXPECT_TRUE(panelShows(monthX, g->dateRow, g->dateFont, Month));
    EXPECT_TRUE(panelShows(yearX, g->dateRow, g->dateFont, Year, Black, White));

    clockSetEditField(ClockField::Hour);
    drawTimeScreen();
    EXPECT_TRUE(panelShows(timeX(), g->timeRow, g->timeFont, field("09"), Black, White));
    EXPECT_TRUE(panelShows(yearX, g->dateRow, g->dateFont, Year));
}

TEST_F(TimeScreen, SetHourAndYearAreShownAndRunOn)
{
    // 2005-03-16 09:05:07: the user sets hour 21 and year 2031 (16 March 2031 is a Sunday).
    clockSetEditField(ClockField::Hour);
    clockSetField(ClockField::Hour, 21);
    clockSetEditField(ClockField::Year);
    // The adjustment is relative, 5 + 26 = 31, while the hour above is set outright.
    clockAdjustField(ClockField::Year, 26);
    clockSetEditField(ClockField::None);
    drawTimeScreen();
    fake::savePng("screen_time_set.png");
    EXPECT_TRUE(panelShows(timeX(), g->timeRow, g->timeFont,
                           field("21") + separator(":") + field("05") + separator(":") + field("07")));
    EXPECT_TRUE(
        panelShows(dateX(), g->dateRow, g->dateFont, Day + Month + separator(".") + S + spaced("20") + field("31")));
    EXPECT_TRUE(panelShows(weekdayX("SUNDAY"), g->weekdayRow, g->weekdayFont, spaced("SUNDAY")));

    // Three hours on, the set clock has run past midnight into Monday.
    platformSetTime(Wednesday + 3 * 3600 + 2);
    drawTimeScreen();
    EXPECT_TRUE(panelShows(timeX(), g->timeRow, g->timeFont,
                           field("00") + separator(":") + field("05") + separator(":") + field("09")));
    EXPECT_TRUE(panelShows(dateX(), g->dateRow, g->dateFont,
                           field("17") + separator(".") + Month + separator(".") + S + spaced("20") + field("31")));
    EXPECT_TRUE(panelShows(weekdayX("MONDAY"), g->weekdayRow, g->weekdayFont, spaced("MONDAY")));
}

TEST_F(TimeScreen, WeekdayChangeClearsTheRow)
{
    const int rowHeight = fontHeight(g->weekdayFont);
    // Looks in the log for one black rectangle over the full row, so its answer covers only the
    // calls since the log was last cleared.
    auto rowCleared = [&] {
        for (const fake::Call& c : callsOf(fake::Call::Rect))
            if (c.x == 0 && c.y == g->weekdayRow && c.w == 480 && c.h == rowHeight && c.colour1 == Black)
                return true;
        return false;
    };
    drawTimeScreen();
    EXPECT_TRUE(rowCleared());
    fake::clearCalls();
    drawTimeScreen();
    EXPECT_FALSE(rowCleared());

    platformSetTime(Thursday);
    fake::clearCalls();
    drawTimeScreen();
    EXPECT_TRUE(rowCleared());
    const int x = weekdayX("THURSDAY");
    const int w = textWidth(g->weekdayFont, spaced("THURSDAY"));
    EXPECT_TRUE(panelShows(x, g->weekdayRow, g->weekdayFont, spaced("THURSDAY")));
    // WEDNESDAY has one letter more than THURSDAY, so its ends could stay visible beside the new
    // name. The strips on both sides must therefore be black.
    EXPECT_TRUE(allPixels(0, g->weekdayRow, x, rowHeight, Black));
    EXPECT_TRUE(allPixels(x + w, g->weekdayRow, 480 - x - w, rowHeight, Black));
}

// Pixels the calls logged since the last clearing asked for, and whether
// they all lie within a rectangle.
int64_t pixelsSent()
{
    // An area sent twice counts twice, so equality with glyphPixels also rules out surplus
    // drawing.
    int64_t n = 0;
    for (const fake::Call& c : fake::calls())
        n += int64_t(c.w) * c.h;
    return n;
}

bool allWithin(int x, int y, int w, int h)
{
    // A brightness call fails the check outright. An empty log passes, so a caller must check
    // separately that something was sent.
    for (const fake::Call& c : fake::calls())
        if (c.kind == fake::Call::Brightness || c.x < x || c.y < y || c.x + c.w > x + w || c.y + c.h > y + h)
            return false;
    return true;
}

// The pixels of a glyph sequence drawn in a font.
int64_t glyphPixels(const Font* font, const std::string& glyphs)
{
    int64_t n = 0;
    for (CharCode c : codes(glyphs)) {
        const Glyph* g = fontFindGlyph(c, font);
        n += g ? int64_t(g->width) * g->height : 0;
    }
    return n;
}

TEST_F(TimeScreen, ANewSecondSendsOnlyTheSeconds)
{
    const Font* f = g->timeFont;
    const int secondsX = timeX() + textWidth(f, field("09") + separator(":") + field("05") + separator(":"));
    drawTimeScreen();
    fake::clearCalls();
    drawTimeScreen();  // the same second
    EXPECT_TRUE(fake::calls().empty());

    platformSetTime(Wednesday + 1);  // 09:05:08
    fake::clearCalls();
    drawTimeScreen();
    EXPECT_TRUE(allWithin(secondsX, g->timeRow, textWidth(f, field("08")), fontHeight(f)));
    // The field is the unit of redrawing: from 07 to 08 just the last digit differs, yet the
    // expected pixels cover both digits and their spaces.
    EXPECT_EQ(pixelsSent(), glyphPixels(f, field("08")));
    EXPECT_TRUE(
        panelShows(timeX(), g->timeRow, f, field("09") + separator(":") + field("05") + separator(":") + field("08")));

    // A new minute: the minutes and the seconds, the separator between them left as it is.
    platformSetTime(Wednesday + 53);  // 09:06:00
    fake::clearCalls();
    drawTimeScreen();
    EXPECT_EQ(pixelsSent(), glyphPixels(f, field("06") + field("00")));
    EXPECT_TRUE(
        panelShows(timeX(), g->timeRow, f, field("09") + separator(":") + field("06") + separator(":") + field("00")));
}

TEST_F(TimeScreen, DrawsEverythingAgainAfterAClearOrANewBrightness)
{
    const std::string time = field("09") + separator(":") + field("05") + separator(":") + field("07");
    auto everythingShown = [&] {
        return panelShows(timeX(), g->timeRow, g->timeFont, time) &&
               panelShows(dateX(), g->dateRow, g->dateFont, Day + Month + separator(".") + Year) &&
               panelShows(weekdayX("WEDNESDAY"), g->weekdayRow, g->weekdayFont, spaced("WEDNESDAY"));
    };
    drawTimeScreen();
    // The clearing wipes the panel while the time stays the same, so a screen comparing only the
    // time with what it drew before would leave the panel black.
    clearArea();
    drawTimeScreen();
    EXPECT_TRUE(everythingShown());

    sendBrightness(static_cast<int8_t>(fake::brightness() == 20 ? 21 : 20));
    fake::clearCalls();
    drawTimeScreen();
    // The old picture would still satisfy everythingShown, so the pixel count is what proves a
    // redraw: more than the time alone must have been sent.
    EXPECT_GT(pixelsSent(), glyphPixels(g->timeFont, time));
    EXPECT_TRUE(everythingShown());

    sendBrightness(fake::brightness());  // the same level again: nothing to draw
    fake::clearCalls();
    drawTimeScreen();
    EXPECT_TRUE(fake::calls().empty());
}

TEST_F(TimeScreen, ClockFieldShapes)
{
    // Negative values show as two dashes, and in a year the leading 20 stays. The -100 case makes
    // sure that -1 is not the only value treated this way.
    const struct {
        int8_t value;
        uint8_t index;
        std::string glyphs;
    } cases[] = {
        {7, ClockField::Minute, field("07")},
        {-1, ClockField::Minute, field("--")},
        {-100, ClockField::Day, field("--")},
        {5, ClockField::Year, Year},
        {-1, ClockField::Year, S + spaced("20") + field("--")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glyphs);
        ClockView view = {{0, 0, 0, 0, 0, 0, 0}, ClockField::None};
        view.field[c.index] = c.value;
        clearArea();
        gfxSetFont(g->dateFont);
        gfxSetCursor(10, 20);
        drawClockField(view, c.index);
        EXPECT_TRUE(panelShows(10, 20, g->dateFont, c.glyphs));
        // The cursor must end right after the last glyph, so that whatever is drawn next follows
        // without a gap or overlap.
        EXPECT_EQ(gfxContext()->canvas->cursorX, 10 + textWidth(g->dateFont, c.glyphs));
    }
}

// Adds the timer's field positions to the clock fixture. Each field with its colon spans 6 spaces
// and 2 digits, so x1 and x2 lie one and two such spans to the right of x0.
class TimerScreen : public TimeScreen {
protected:
    int x0() const { return (480 - 6 * digit(g->timeFont) - 15 * space(g->timeFont)) / 2; }
    int x1() const { return x0() + 6 * space(g->timeFont) + 2 * digit(g->timeFont); }
    int x2() const { return x0() + 12 * space(g->timeFont) + 4 * digit(g->timeFont); }

    ::testing::AssertionResult shows(const char* h, const char* m, const char* s)
    {
        const Font* f = g->timeFont;
        const int y = g->timeRow;
        if (auto r = panelShows(x0(), y, f, field(h) + separator(":")); !r)
            return r << " (hours)";
        if (auto r = panelShows(x1(), y, f, field(m) + separator(":")); !r)
            return r << " (minutes)";
        if (auto r = panelShows(x2(), y, f, field(s)); !r)
            return r << " (seconds)";
        return ::testing::AssertionSuccess();
    }

    // Left edges of the glyphs drawn since the last clearing of the log.
    std::vector<int> glyphXs()
    {
        std::vector<int> xs;
        for (const fake::Call& c : callsOf(fake::Call::Image))
            xs.push_back(c.x);
        return xs;
    }
};

TEST_F(TimerScreen, ShowsTheRemainingTime)
{
    // Milliseconds are cut down to whole seconds, not rounded: 299500 is 299 s, shown as 04:59,
    // and 999 shows zero. 2 * 3600000 + 61000 is 2 h, 1 min and 1 s. The negative value gives
    // dashes.
    const struct {
        int32_t ms;
        const char *h, *m, *s;
    } cases[] = {
        {299500, "00", "04", "59"},
        {300999, "00", "05", "00"},
        {300000, "00", "05", "00"},
        {999, "00", "00", "00"},
        {2 * 3600000 + 61000, "02", "01", "01"},
        {-1, "--", "--", "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        clearArea();
        drawTimerScreen(true, c.ms);
        EXPECT_TRUE(shows(c.h, c.m, c.s));
        if (c.ms == 299500)
            fake::savePng("screen_timer.png");
        if (c.ms == -1)
            fake::savePng("screen_timer_off.png");
    }
}

TEST_F(TimerScreen, RedrawsOnlyChangedFields)
{
    clearArea();
    drawTimerScreen(true, 299500);
    fake::clearCalls();
    drawTimerScreen(false, 299400);  // same second
    EXPECT_TRUE(fake::calls().empty());

    // 298999 is 298 s, or 04:58, so just the seconds change and no glyph may start left of x2. The
    // loop would pass on an empty list, hence the separate check that something was drawn.
    drawTimerScreen(false, 298999);
    for (int x : glyphXs())
        EXPECT_GE(x, x2());
    EXPECT_FALSE(glyphXs().empty());
    EXPECT_TRUE(shows("00", "04", "58"));

    fake::clearCalls();
    // 239 s is 03:59: minutes and seconds change but the hours stay, so the limit moves left to
    // x1.
    drawTimerScreen(false, 239999);
    for (int x : glyphXs())
        EXPECT_GE(x, x1());
    EXPECT_TRUE(shows("00", "03", "59"));

    fake::clearCalls();
    drawTimerScreen(false, -1);
    EXPECT_TRUE(shows("--", "--", "--"));
    fake::clearCalls();
    drawTimerScreen(false, -1);
    EXPECT_TRUE(fake::calls().empty());
}

TEST_F(TimerScreen, DrawsTheLowerSpectrumChannelOnNewData)
{
    clearArea();
    spectrumFeed();
    spectrumData().newData = true;
    spectrumData().fullRedraw = true;
    // Without this the drawing done by clearArea would be counted among the spectrum's rectangles
    // below.
    fake::clearCalls();
    drawTimerScreen(true, 120999);
    // Drawing consumes both flags, which is why the next call finds no new data.
    EXPECT_FALSE(spectrumData().newData);
    EXPECT_FALSE(spectrumData().fullRedraw);
    const auto rects = callsOf(fake::Call::Rect);
    ASSERT_FALSE(rects.empty());
    for (const fake::Call& c : rects)
        EXPECT_GE(c.y, 160);

    fake::clearCalls();
    // The second is the same and no data has arrived, so neither the time nor the spectrum has a
    // reason to draw.
    drawTimerScreen(false, 120999);
    EXPECT_TRUE(fake::calls().empty());
}
