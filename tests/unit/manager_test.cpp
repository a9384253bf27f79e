/*
 * Runs the screen manager against a fake panel and store and checks what a frame draws, which
 * brightness it sets and which countdowns it starts. Tests of a view go through frame, which
 * selects a view and its parameter and then calls showScreen; the outcome depends on the view and
 * parameter shown before, which the manager remembers. Results are read from the recorded calls,
 * the fake pixels and the shared screen, menu and spectrum state.
 */
#include <gtest/gtest.h>

#include "core/input.h"
#include "core/params.h"
#include "core/platform.h"
#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "models/audio.h"
#include "models/spectrum.h"
#include "models/stations.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "tests/support/fakeport.h"
#include "tests/unit/screens_support.h"

using namespace screens_test;

namespace {

constexpr int64_t Wednesday = 1110963907;  // 2005-03-16 09:05:07 UTC

void setInputKind(uint8_t kind) { audioState().data.inputKind[audioState().data.currentInput] = kind; }

// Whether the frame cleared the whole panel area.
bool clearedArea()
{
    // Searches the whole recording, so clearCalls has to come before the frame in question or an
    // earlier clear would be found. A black rectangle of another size does not match.
    for (const fake::Call& c : fake::calls())
        if (c.kind == fake::Call::Rect && c.x == 0 && c.y == 0 && c.w == 480 && c.h == 320 && c.colour1 == Black)
            return true;
    return false;
}

void frame(ViewMode view, uint8_t param)
{
    setView(view);
    setViewParam(param);
    showScreen();
}

class ScreenManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        platformSetTime(Wednesday);
        platformSeed(1);
        stationsInit();
        initDisplay();
    }
};

}  // namespace

TEST_F(ScreenManager, StartUpPreparesThePanel)
{
    fake::reset();
    fake::store()[ParamId::DisplayRotate] = 1;
    fake::store()[ParamId::BrightnessStandby] = 7;
    fake::store()[ParamId::BrightnessWork] = 25;
    fake::store()[ParamId::Language] = Language::Russian;
    initDisplay();

    EXPECT_EQ(screenGeometry(), geometry480x320());
    EXPECT_TRUE(gfxRotate());
    EXPECT_EQ(textLanguage(), Language::Russian);
    EXPECT_EQ(menuState().lineCount, 10);
    const Rect vp = gfxViewport();
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.width, 480);
    EXPECT_EQ(vp.height, 320);
    EXPECT_TRUE(allPixels(0, 0, 480, 320, Black));
    EXPECT_EQ(getBrightness(0), 7);
    EXPECT_EQ(getBrightness(1), 25);
    EXPECT_EQ(fake::brightness(), 7);
    EXPECT_EQ(screenState().view, 0);
}

// One change between two frames: the view and parameter shown first, those shown next, and whether
// the second frame must clear the full panel. inputKind belongs to the selected input during both.
struct SwitchCase {
    const char* name;
    ViewMode from;
    uint8_t fromParam;
    ViewMode to;
    uint8_t toParam;
    uint8_t inputKind;
    bool clears;
};

// What the table says: a new view clears, except between stand-by and time and between input and
// gain, which is parameter 9; gain to input clears after all when the input is a tuner. Within one
// view a new parameter clears for audio parameters, inputs and submenus, but not for the spectrum
// or the tuner.
TEST_F(ScreenManager, FullRedrawDecisions)
{
    const SwitchCase cases[] = {
        {"stand-by to time", ViewMode::Standby, 0, ViewMode::Time, 0, InputKind::Computer, false},
        {"time to stand-by", ViewMode::Time, 0, ViewMode::Standby, 0, InputKind::Computer, false},
        {"spectrum to time", ViewMode::Spectrum, 0, ViewMode::Time, 0, InputKind::Computer, true},
        {"time to spectrum", ViewMode::Time, 0, ViewMode::Spectrum, 0, InputKind::Computer, true},
        {"input to gain", ViewMode::Input, 1, ViewMode::AudioParam, 9, InputKind::Computer, false},
        {"input to volume", ViewMode::Input, 1, ViewMode::AudioParam, 0, InputKind::Computer, true},
        {"gain to input", ViewMode::AudioParam, 9, ViewMode::Input, 0, InputKind::Computer, false},
        {"gain to input on the tuner", ViewMode::AudioParam, 9, ViewMode::Input, 0, InputKind::Tuner, true},
        {"bass to input", ViewMode::AudioParam, 1, ViewMode::Input, 0, InputKind::Computer, true},
        {"spectrum to volume", ViewMode::Spectrum, 0, ViewMode::AudioParam, 0, InputKind::Computer, true},
        {"next parameter", ViewMode::AudioParam, 0, ViewMode::AudioParam, 1, InputKind::Computer, true},
        {"next input", ViewMode::Input, 0, ViewMode::Input, 1, InputKind::Computer, true},
        {"other submenu", ViewMode::Menu, 0, ViewMode::Menu, 7, InputKind::Computer, true},
        {"same submenu", ViewMode::Menu, 7, ViewMode::Menu, 7, InputKind::Computer, false},
        {"spectrum, new parameter", ViewMode::Spectrum, 0, ViewMode::Spectrum, 3, InputKind::Computer, false},
        {"tuner, new parameter", ViewMode::Tuner, 0, ViewMode::Tuner, 3, InputKind::Tuner, false},
        {"same parameter", ViewMode::AudioParam, 2, ViewMode::AudioParam, 2, InputKind::Computer, false},
        {"time to timer", ViewMode::Time, 0, ViewMode::Timer, 0, InputKind::Computer, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand to give the row a fresh display; otherwise the last view of the row
        // before would take part in the decision.
        SetUp();
        setInputKind(c.inputKind);
        frame(c.from, c.fromParam);
        fake::clearCalls();
        spectrumData().fullRedraw = false;
        frame(c.to, c.toParam);
        EXPECT_EQ(clearedArea(), c.clears);
        EXPECT_EQ(screenState().lastView, static_cast<uint8_t>(c.to));
        EXPECT_EQ(screenState().lastViewParam, c.toParam);
    }
}

TEST_F(ScreenManager, FullRedrawResetsTheSpectrumDrawing)
{
    setInputKind(InputKind::Computer);
    frame(ViewMode::Time, 0);
    // Values the redraw has to change: the clear must set the column back to 0 and raise the flag
    // again.
    spectrumData().waterfallX = 123;
    spectrumData().fullRedraw = false;
    frame(ViewMode::Menu, 0);  // the menu does not draw the spectrum, so the flags stay visible
    EXPECT_EQ(spectrumData().waterfallX, 0);
    EXPECT_TRUE(spectrumData().fullRedraw);
}

TEST_F(ScreenManager, EnteringTheMenuEndsEditing)
{
    frame(ViewMode::Standby, 0);
    menuState().editing = 1;
    frame(ViewMode::Menu, 0);
    EXPECT_EQ(menuState().editing, 0);
    menuState().editing = 1;
    frame(ViewMode::Menu, 0);
    EXPECT_EQ(menuState().editing, 1);  // staying in the menu keeps the edit
}

TEST_F(ScreenManager, NameEditorDrawsInsideAFramedArea)
{
    frame(ViewMode::Tuner, 0);
    frame(ViewMode::NameEdit, 0);
    // The area is 400 by 160 at (40, 80). With 3 pixels of line and 3 of gap on either side the
    // outline starts at 34 = 40 - 6 and 74 = 80 - 6 and measures 412 by 172; its right side starts
    // at 443 = 40 + 400 + 3.
    Rect vp = gfxViewport();
    EXPECT_EQ(vp.x, 40);
    EXPECT_EQ(vp.y, 80);
    EXPECT_EQ(vp.width, 400);
    EXPECT_EQ(vp.height, 160);
    // Frame line 3 pixels thick, 3 pixels away from the area.
    EXPECT_TRUE(allPixels(34, 74, 412, 3, White));
    EXPECT_TRUE(allPixels(34, 243, 412, 3, White));
    EXPECT_TRUE(allPixels(34, 74, 3, 172, White));
    EXPECT_TRUE(allPixels(443, 74, 3, 172, White));
    EXPECT_TRUE(allPixels(37, 77, 406, 3, Black));
    EXPECT_TRUE(allPixels(37, 77, 3, 166, Black));
    EXPECT_EQ(fake::outsideDraws(), 0);

    frame(ViewMode::NameEdit, 0);  // stays in the editor area without a new clear
    EXPECT_EQ(gfxViewport().x, 40);
    frame(ViewMode::Tuner, 0);
    EXPECT_EQ(gfxViewport().x, 0);
    EXPECT_EQ(gfxViewport().width, 480);
}

TEST_F(ScreenManager, ClearAreaWithoutRoomDrawsNoFrame)
{
    fake::clearCalls();
    // The area is the whole panel here, so an outline around it would lie outside; one rectangle
    // is the expected recording.
    clearArea();
    ASSERT_EQ(fake::calls().size(), 1u);
    EXPECT_TRUE(clearedArea());
}

TEST_F(ScreenManager, BrightnessFromTheStoreIsClamped)
{
    // The low byte is read as signed and then limited to 1 to 32: 0x80 is -128 and gives 1, 300 is
    // 0x012C, so 0x2C = 44 gives 32, and 0x0110 gives 0x10 = 16.
    const struct {
        uint16_t stored;
        int8_t loaded;
    } cases[] = {
        {0, 1}, {1, 1}, {32, 32}, {33, 32}, {0xFFF6, 1}, {0x80, 1}, {0x7F, 32}, {300, 32}, {0x0110, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        fake::store()[ParamId::BrightnessStandby] = c.stored;
        fake::store()[ParamId::BrightnessWork] = c.stored;
        loadBrightness();
        EXPECT_EQ(getBrightness(0), c.loaded);
        EXPECT_EQ(getBrightness(1), c.loaded);
    }
}

TEST_F(ScreenManager, BrightnessChanges)
{
    // setBrightness keeps the value as given and sends it to the panel at once; the limits of 1
    // and 32 come in with adjustBrightness, where 30 + 5 ends at 32.
    setBrightness(1, 30);
    EXPECT_EQ(fake::brightness(), 30);
    adjustBrightness(1, 5);
    EXPECT_EQ(getBrightness(1), 32);
    EXPECT_EQ(fake::brightness(), 32);
    adjustBrightness(1, -100);
    EXPECT_EQ(getBrightness(1), 1);
    setBrightness(1, 120);
    adjustBrightness(1, 10);  // 130 wraps to -126 in eight bits
    EXPECT_EQ(getBrightness(1), 1);

    setBrightness(0, 50);  // stored as given
    EXPECT_EQ(getBrightness(0), 50);
    EXPECT_EQ(fake::brightness(), 50);

    fake::clearCalls();
    // An index above 1 is ignored when writing, so the panel gets no call, and index 2 reads as
    // the work level: 1 here, against 50 for stand-by.
    setBrightness(2, 9);
    adjustBrightness(7, 1);
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_EQ(getBrightness(0), 50);
    EXPECT_EQ(getBrightness(2), getBrightness(1));

    setBrightness(1, 17);
    setBrightness(0, 4);
    saveWorkBrightness();
    ASSERT_EQ(fake::writes().size(), 1u);
    EXPECT_EQ(fake::writes()[0], (std::pair<uint16_t, uint16_t>(ParamId::BrightnessWork, 17)));
}

TEST_F(ScreenManager, ViewChangeAppliesItsBrightness)
{
    setBrightness(0, 5);
    setBrightness(1, 20);
    frame(ViewMode::Time, 0);
    EXPECT_EQ(fake::brightness(), 20);
    frame(ViewMode::Standby, 0);
    EXPECT_EQ(fake::brightness(), 5);
    setBrightness(0, 9);
    frame(ViewMode::Standby, 0);  // unchanged view: left alone
    EXPECT_EQ(fake::brightness(), 9);
}

TEST_F(ScreenManager, TunerPollRunsOnlyOnTheTunerScreen)
{
    // Entering the tuner starts the slot at 100, a frame there restarts it once it has run out,
    // and leaving parks it at -1, a value that does not count down.
    frame(ViewMode::Standby, 0);
    EXPECT_EQ(countdownGet(CountdownId::TunerPoll), 0);
    frame(ViewMode::Tuner, 0);
    EXPECT_EQ(countdownGet(CountdownId::TunerPoll), 100);
    countdownSet(CountdownId::TunerPoll, 40);
    frame(ViewMode::Tuner, 0);
    EXPECT_EQ(countdownGet(CountdownId::TunerPoll), 40);
    countdownSet(CountdownId::TunerPoll, 0);
    frame(ViewMode::Tuner, 0);  // polled and started again
    EXPECT_EQ(countdownGet(CountdownId::TunerPoll), 100);
    frame(ViewMode::Spectrum, 0);
    EXPECT_EQ(countdownGet(CountdownId::TunerPoll), -1);
    frame(ViewMode::Spectrum, 0);
    EXPECT_EQ(countdownGet(CountdownId::TunerPoll), -1);
    frame(ViewMode::Tuner, 0);
    EXPECT_EQ(countdownGet(CountdownId::TunerPoll), 100);
}

TEST_F(ScreenManager, SpectrumRefreshEveryTwentyMilliseconds)
{
    frame(ViewMode::Menu, 0);  // a view that leaves the spectrum flags alone
    EXPECT_EQ(countdownGet(CountdownId::Spectrum), 20);
    EXPECT_TRUE(spectrumData().newData);

    spectrumData().newData = false;
    countdownSet(CountdownId::Spectrum, 5);
    frame(ViewMode::Menu, 0);
    EXPECT_FALSE(spectrumData().newData);
    EXPECT_EQ(countdownGet(CountdownId::Spectrum), 5);

    // A negative count is treated as run out, just like 0: the frame raises newData and restarts
    // the slot at 20.
    countdownSet(CountdownId::Spectrum, -1);
    frame(ViewMode::Menu, 0);
    EXPECT_TRUE(spectrumData().newData);
    EXPECT_EQ(countdownGet(CountdownId::Spectrum), 20);
}

TEST_F(ScreenManager, DefaultViewFollowsSleepTimerAndInput)
{
    // A sleep countdown from 1 to 60998 ticks wins over the input kind; 60999, a minute and 999
    // ticks, is still too far away. At 0 or -1 no countdown is running and the input decides
    // between tuner and spectrum.
    const struct {
        int32_t sleep;
        uint8_t kind;
        ViewMode view;
    } cases[] = {
        {-1, InputKind::Tuner, ViewMode::Tuner},         {-1, InputKind::Dvd, ViewMode::Spectrum},
        {61000, InputKind::Tuner, ViewMode::Tuner},      {61000, InputKind::Usb, ViewMode::Spectrum},
        {60999, InputKind::Usb, ViewMode::Spectrum},     {60998, InputKind::Usb, ViewMode::Timer},
        {60998, InputKind::Tuner, ViewMode::Timer},      {1, InputKind::Usb, ViewMode::Timer},
        {0, InputKind::Usb, ViewMode::Spectrum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sleep);
        countdownSet(CountdownId::Sleep, c.sleep);
        setInputKind(c.kind);
        EXPECT_EQ(defaultView(), c.view);
    }
}

TEST_F(ScreenManager, TimerViewShowsTheSleepCountdown)
{
    // 299500 ticks are 299 whole seconds, 4 minutes 59; the half second is cut off, as rounding up
    // would show 00.
    countdownSet(CountdownId::Sleep, 299500);
    frame(ViewMode::Timer, 0);
    const GeometrySet* g = screenGeometry();
    const int ws = fontFindGlyph(0xE28088, g->timeFont)->width;
    const int wd = fontFindGlyph('0', g->timeFont)->width;
    // Left edge of the seconds: a line of six digit widths and fifteen ws is centred on 480
    // pixels, and four digits with twelve ws come before the last pair.
    const int x2 = (480 - 6 * wd - 15 * ws) / 2 + 12 * ws + 4 * wd;
    EXPECT_TRUE(panelShows(x2, g->timeRow, g->timeFont, field("59")));
}

TEST_F(ScreenManager, AudioParamBeyondTheParametersDrawsNothing)
{
    frame(ViewMode::Spectrum, 0);
    fake::clearCalls();
    // Parameter 12 has nothing to show: the view change still clears the panel, and that one
    // rectangle is all that is drawn.
    frame(ViewMode::AudioParam, 12);
    EXPECT_TRUE(clearedArea());
    EXPECT_TRUE(callsOf(fake::Call::Image).empty());
    EXPECT_EQ(callsOf(fake::Call::Rect).size(), 1u);
    frame(ViewMode::AudioParam, 200);
    EXPECT_EQ(fake::outsideDraws(), 0);
}
