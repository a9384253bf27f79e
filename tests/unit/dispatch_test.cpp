/*
 * Checks what dispatchCommand() does with a command that is already decoded. A test writes the
 * command straight into currentCommand(), dispatches it and looks at the view, the view's
 * countdown and the audio, tuner, clock, station or menu state that should have changed. The
 * fixture starts the controller, whose first command is left waiting, and its helpers bring the
 * device out of stand-by or put it in a chosen view. The last test uses another fixture and covers
 * the settings of the hardware layer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/commands.h"
#include "core/controller.h"
#include "core/dispatch.h"
#include "core/hwhooks.h"
#include "core/input.h"
#include "core/params.h"
#include "core/platform.h"
#include "models/audio.h"
#include "models/clock.h"
#include "models/nameedit.h"
#include "models/spectrum.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        platformSetTime(1773481267);  // the clock is set in some tests: no second may tick meanwhile
        // Has to follow the reset. It leaves the entry into stand-by as the current command, which
        // two tests dispatch as it is.
        controllerStart();
    }
    void TearDown() override { platformSetTime(-1); }

    // Bypasses the decoder, so no view filters or rewrites the kind: what the test names is what
    // dispatch gets.
    static void run(CommandKind kind, int16_t value = 0)
    {
        currentCommand() = {kind, value};
        dispatchCommand();
    }

    static void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            countdownTick();
    }

    // A view that dispatch itself chose, as it is between commands.
    static void showing(ViewMode view)
    {
        // Both are needed: dispatch shows the pending view, so a view set with setView() alone
        // would be gone after the next command.
        setView(view);
        dispatchState().pendingView = static_cast<uint8_t>(view);
    }

    // Entry, wake-up and power ready in the order the device goes through them, without the 500 ms
    // wait in between. Afterwards the parameters have their ranges, four inputs exist and the
    // sound is on.
    static void wake()
    {
        run(CommandKind::Standby, 1);
        run(CommandKind::Standby, 0);
        run(CommandKind::PowerReady);
    }

    // Tells that an id was written at least once, whatever the value.
    static bool written(uint16_t id)
    {
        const auto& w = fake::writes();
        return std::any_of(w.begin(), w.end(), [id](const auto& p) { return p.first == id; });
    }

    // The values a command could change; ranges and hooks aside.
    static void expectSameAudio(const AudioData& a, const AudioData& b)
    {
        for (int p = 0; p < AudioParamIndex::Count; ++p)
            EXPECT_EQ(a.params[p].value, b.params[p].value) << "param " << p;
        for (int i = 0; i < AudioInputSlots; ++i)
            EXPECT_EQ(a.inputGain[i], b.inputGain[i]) << "input " << i;
        EXPECT_EQ(a.currentInput, b.currentInput);
        EXPECT_EQ(a.mute, b.mute);
        EXPECT_EQ(a.loudness, b.loudness);
        EXPECT_EQ(a.surround, b.surround);
        EXPECT_EQ(a.effect3d, b.effect3d);
        EXPECT_EQ(a.bypass, b.bypass);
    }

    static ClockFields clockNow()
    {
        ClockFields f;
        clockFromCounter(clockCounter(), f);
        return f;
    }
};

}  // namespace

TEST_F(Dispatch, FirstFrameEntersStandbyAndStoresTheSettings)
{
    // A running sleep time, so that the -1 below shows that stand-by stops it.
    countdownSet(CountdownId::Sleep, 100000);
    dispatchCommand();  // the command the controller starts with
    EXPECT_EQ(getView(), ViewMode::Standby);
    EXPECT_EQ(getViewParam(), 0);
    EXPECT_EQ(countdownGet(CountdownId::View), 1000);
    EXPECT_EQ(countdownGet(CountdownId::Sleep), -1);
    EXPECT_TRUE(audioState().data.mute);
    EXPECT_TRUE(tunerState().settings.mute);
    for (uint16_t id : {ParamId::BrightnessWork, ParamId::Volume, ParamId::AudioInput, ParamId::TunerFreq})
        EXPECT_TRUE(written(id)) << "param " << id;
}

TEST_F(Dispatch, StandbyEntryStoresChangedValues)
{
    wake();
    showing(ViewMode::AudioParam);
    dispatchState().pendingViewParam = AudioParamIndex::Volume;
    run(CommandKind::ParamAdjust, -3);
    ASSERT_EQ(audioState().data.params[0].value, -3);
    fake::writes().clear();
    run(CommandKind::Standby, 1);
    // Stored values are 16 bits wide, so -3 is kept in two's complement as 65536 - 3 = 65533, or
    // 0xFFFD.
    EXPECT_EQ(fake::store()[ParamId::Volume], 0xFFFD);
    EXPECT_EQ(getView(), ViewMode::Standby);
}

// The wake-up has two phases. Standby 0 shows the time and starts both countdowns, but the audio
// parameters have no ranges until PowerReady arrives after 500 ms.
TEST_F(Dispatch, WakeSequence)
{
    dispatchCommand();
    run(CommandKind::Standby, 0);
    EXPECT_EQ(getView(), ViewMode::Time);
    EXPECT_EQ(countdownGet(CountdownId::PowerSettle), 500);
    EXPECT_EQ(countdownGet(CountdownId::View), 800);
    EXPECT_EQ(audioState().data.params[0].range, nullptr);

    ticks(500);
    decodeCommand();
    ASSERT_EQ(currentCommand().kind, CommandKind::PowerReady);
    dispatchCommand();
    EXPECT_EQ(countdownGet(CountdownId::PowerSettle), -1);
    EXPECT_EQ(getView(), ViewMode::Time);
    for (int p = 0; p < AudioParamIndex::Count; ++p)
        EXPECT_NE(audioState().data.params[p].range, nullptr) << "param " << p;
    EXPECT_EQ(audioState().data.inputCount, 4);
    EXPECT_FALSE(audioState().data.mute);
    EXPECT_FALSE(tunerState().settings.mute);
    EXPECT_EQ(tunerState().status.freq, 9950);

    // PowerReady left the view countdown alone: of its 800 ms, 500 have passed, so 300 more bring
    // the timeout.
    ticks(300);
    decodeCommand();
    ASSERT_EQ(currentCommand().kind, CommandKind::ViewTimeout);
    dispatchCommand();
    EXPECT_EQ(getView(), ViewMode::Tuner);  // input 0 is the tuner
    EXPECT_EQ(countdownGet(CountdownId::View), 1000);
}

// The target depends on the view left, the input and the sleep time. The menu and stand-by end in
// stand-by. Otherwise a sleep time of 60998 ms brings the timer view while 61000 ms is still too
// long, and without it input 0 gives the tuner and input 1 the spectrum.
TEST_F(Dispatch, ViewTimeoutGoesToTheDefaultView)
{
    struct Case {
        ViewMode from;
        uint8_t input;
        int32_t sleep;
        ViewMode to;
    } cases[] = {
        {ViewMode::AudioParam, 0, -1, ViewMode::Tuner},
        {ViewMode::Tuner, 1, -1, ViewMode::Spectrum},
        {ViewMode::Time, 1, 61000, ViewMode::Spectrum},
        {ViewMode::Input, 0, 60998, ViewMode::Timer},
        {ViewMode::Menu, 1, -1, ViewMode::Standby},
        {ViewMode::Standby, 0, 30000, ViewMode::Standby},
    };
    for (const Case& c : cases) {
        showing(c.from);
        audioState().data.currentInput = c.input;
        countdownSet(CountdownId::Sleep, c.sleep);
        // Parameter 3 and the minute cursor are there to be cleared: a timeout must leave neither
        // behind for the next view.
        dispatchState().pendingViewParam = 3;
        clockSetEditField(ClockField::Minute);
        run(CommandKind::ViewTimeout);
        EXPECT_EQ(getView(), c.to) << static_cast<int>(c.from);
        EXPECT_EQ(getViewParam(), 0);
        EXPECT_EQ(countdownGet(CountdownId::View), 1000);
        EXPECT_EQ(clockEditField(), ClockField::None);
    }
}

TEST_F(Dispatch, ParamNextSkipsMissingParametersAndWraps)
{
    wake();
    AudioParam* params = audioState().data.params;
    // Parameters without a range count as missing. With 2, 3 and 9 gone, 1 is followed by 4, and 8
    // wraps to 0. An index beyond the table, such as 250, also leads to 0, as does coming from
    // another view.
    params[2].range = nullptr;
    params[3].range = nullptr;
    params[9].range = nullptr;
    struct Case {
        ViewMode from;
        uint8_t param;
        uint8_t next;
    } cases[] = {
        {ViewMode::AudioParam, 0, 1}, {ViewMode::AudioParam, 1, 4},
        {ViewMode::AudioParam, 7, 8}, {ViewMode::AudioParam, 8, 0},
        {ViewMode::AudioParam, 9, 0}, {ViewMode::AudioParam, 250, 0},
        {ViewMode::Tuner, 5, 0},      {ViewMode::Input, 2, 0},
    };
    for (const Case& c : cases) {
        showing(c.from);
        dispatchState().pendingViewParam = c.param;
        run(CommandKind::ParamNext);
        EXPECT_EQ(getView(), ViewMode::AudioParam);
        EXPECT_EQ(getViewParam(), c.next) << "from " << int(c.param);
        EXPECT_EQ(countdownGet(CountdownId::View), 5000);
    }
}

TEST_F(Dispatch, ParamAdjustChangesTheShownParameterOnly)
{
    wake();
    showing(ViewMode::AudioParam);
    dispatchState().pendingViewParam = AudioParamIndex::Bass;
    run(CommandKind::ParamAdjust, 2);
    EXPECT_EQ(audioState().data.params[1].value, 2);
    EXPECT_EQ(countdownGet(CountdownId::View), 5000);

    AudioData before = audioState().data;
    // ParamNext goes from 9 to 0, so 10 is the first index past the last parameter. Adjusting
    // there must change no value and still show the view.
    for (uint8_t param : {10, 200, 255}) {
        dispatchState().pendingViewParam = param;
        run(CommandKind::ParamAdjust, 1);
        EXPECT_EQ(getView(), ViewMode::AudioParam);
    }
    expectSameAudio(before, audioState().data);
}

// The value -1 is no direction: input 2 is followed by 3, and 3 by 0 with four inputs. From
// another view the press shows the current input without changing it.
TEST_F(Dispatch, InputNextWrapsAndOutsideTheInputViewOnlyShows)
{
    wake();
    ASSERT_EQ(audioState().data.inputCount, 4);
    struct Case {
        ViewMode from;
        uint8_t param;
        uint8_t current;
        uint8_t selected;
    } cases[] = {
        {ViewMode::Input, 2, 2, 3},
        {ViewMode::Input, 3, 3, 0},
        {ViewMode::Input, 255, 1, 0},
        {ViewMode::Tuner, 0, 2, 2},
        {ViewMode::Spectrum, 1, 3, 3},
    };
    for (const Case& c : cases) {
        showing(c.from);
        audioSetInput(c.current);
        dispatchState().pendingViewParam = c.param;
        run(CommandKind::InputNext, -1);
        EXPECT_EQ(getView(), ViewMode::Input);
        EXPECT_EQ(getViewParam(), c.selected) << "from " << int(c.param);
        EXPECT_EQ(audioState().data.currentInput, c.selected);
        EXPECT_EQ(countdownGet(CountdownId::View), 5000);
    }
}

// An input count of 0 leaves nothing to wrap by, yet the index must come out as 0 and not as param
// + 1.
TEST_F(Dispatch, InputNextWithoutInputsSelectsInputZero)
{
    ASSERT_EQ(audioState().data.inputCount, 0);  // no processor powered yet
    for (uint8_t param : {0, 3, 255}) {
        showing(ViewMode::Input);
        dispatchState().pendingViewParam = param;
        run(CommandKind::InputNext, -1);
        EXPECT_EQ(getViewParam(), 0);
        EXPECT_EQ(audioState().data.currentInput, 0);
    }
}

// A press takes the next step above the whole minutes left, plus 999 ms: 120999 is 2 minutes and
// leads to 300999, which is 5. 270000 counts as 4 minutes and also gives 5. From 240 whole minutes
// (14400000 ms) the timer is switched off with -1, while one millisecond less is 239 minutes and
// goes to 14400999.
TEST_F(Dispatch, SleepTimerSteps)
{
    struct Case {
        int32_t left;
        int32_t after;
    } cases[] = {
        {-1, 120999},
        {0, 120999},
        {120999, 300999},
        {270000, 300999},            // 4.5 minutes
        {239 * 60000, 14400999},     // 239 minutes
        {240 * 60000 - 1, 14400999},
        {240 * 60000, -1},
        {14400999, -1},
    };
    for (const Case& c : cases) {
        showing(ViewMode::Timer);
        countdownSet(CountdownId::Sleep, c.left);
        run(CommandKind::SleepTimer);
        EXPECT_EQ(countdownGet(CountdownId::Sleep), c.after) << c.left;
        EXPECT_EQ(getView(), ViewMode::Timer);
        EXPECT_EQ(countdownGet(CountdownId::View), 5000);
    }
}

TEST_F(Dispatch, FirstSleepTimerPressOnlyShowsTheView)
{
    showing(ViewMode::Tuner);
    countdownSet(CountdownId::Sleep, -1);
    run(CommandKind::SleepTimer);
    EXPECT_EQ(getView(), ViewMode::Timer);
    EXPECT_EQ(countdownGet(CountdownId::Sleep), -1);
    // The timer view is now on the screen, so the same command sets the time.
    run(CommandKind::SleepTimer);
    EXPECT_EQ(countdownGet(CountdownId::Sleep), 120999);
}

TEST_F(Dispatch, ChannelByInputKind)
{
    wake();
    const uint16_t freq = tunerState().status.freq;
    showing(ViewMode::Spectrum);
    // 77 is a marker: no ticks run here, so a different value means that the command restarted the
    // countdown.
    countdownSet(CountdownId::View, 77);
    run(CommandKind::Channel, 0);
    EXPECT_EQ(tunerState().status.freq, freq);
    EXPECT_EQ(getView(), ViewMode::Tuner);
    EXPECT_EQ(countdownGet(CountdownId::View), 5000);

    run(CommandKind::Channel, 1);
    EXPECT_NE(tunerState().status.freq, freq);

    for (uint8_t input : {1, 2}) {  // a computer, a TV set: the view stays
        audioSetInput(input);
        showing(ViewMode::Spectrum);
        countdownSet(CountdownId::View, 77);
        const uint16_t tuned = tunerState().status.freq;
        run(CommandKind::Channel, 1);
        run(CommandKind::PcKey, 242);
        EXPECT_EQ(getView(), ViewMode::Spectrum);
        EXPECT_EQ(countdownGet(CountdownId::View), 77);
        EXPECT_EQ(tunerState().status.freq, tuned);
    }
}

TEST_F(Dispatch, ClockCommands)
{
    ClockFields start = {12, 30, 15, 10, 6, 24, 0};
    clockSetCounter(clockToCounter(start));

    showing(ViewMode::Tuner);
    countdownSet(CountdownId::View, 77);
    run(CommandKind::Digit, 2);  // outside the time view: nothing
    EXPECT_EQ(getView(), ViewMode::Tuner);
    EXPECT_EQ(countdownGet(CountdownId::View), 77);
    EXPECT_EQ(clockNow().hour, 12);

    // A cursor left over from before must not survive the way in. The first TimeCursor opens the
    // view with no field selected, and a later one picks the hour.
    clockSetEditField(ClockField::Second);
    run(CommandKind::TimeCursor, 1);  // outside: drops the cursor, shows the time
    EXPECT_EQ(clockEditField(), ClockField::None);
    EXPECT_EQ(getView(), ViewMode::Time);
    EXPECT_EQ(countdownGet(CountdownId::View), 5000);

    const uint32_t counter = clockCounter();
    run(CommandKind::Digit, 2);  // no field under the cursor
    EXPECT_EQ(clockCounter(), counter);
    EXPECT_EQ(countdownGet(CountdownId::View), 5000);

    run(CommandKind::TimeCursor, 1);
    EXPECT_EQ(clockEditField(), ClockField::Hour);
    EXPECT_EQ(countdownGet(CountdownId::View), 15000);
    run(CommandKind::Digit, 2);
    EXPECT_EQ(clockNow().hour, 22);

    run(CommandKind::TimeCursor, 1);
    // The cursor has moved on from hour to minute, so -1 takes 30 to 29.
    run(CommandKind::TimeAdjust, -1);
    EXPECT_EQ(clockNow().minute, 29);
    EXPECT_EQ(getView(), ViewMode::Time);

    struct SetCase {
        CommandKind kind;
        int16_t value;
        int8_t ClockFields::*field;
        int8_t result;
    } sets[] = {
        {CommandKind::TimeSetHour, 7, &ClockFields::hour, 7},
        {CommandKind::TimeSetMinute, 45, &ClockFields::minute, 45},
        {CommandKind::TimeSetSecond, 3, &ClockFields::second, 0},  // seconds only reset
        {CommandKind::TimeSetDay, 20, &ClockFields::day, 20},
        {CommandKind::TimeSetMonth, 11, &ClockFields::month, 11},
        {CommandKind::TimeSetYear, 30, &ClockFields::year, 30},
    };
    // The set commands work outside the time view and keep the view shown; they need no cursor and
    // restart the view countdown at 5000.
    showing(ViewMode::Spectrum);
    for (const SetCase& s : sets) {
        run(s.kind, s.value);
        EXPECT_EQ(clockNow().*s.field, s.result) << static_cast<int>(s.kind);
        EXPECT_EQ(getView(), ViewMode::Spectrum);
        EXPECT_EQ(countdownGet(CountdownId::View), 5000);
    }
}

TEST_F(Dispatch, StationNameEditing)
{
    const uint16_t freq = 10770;
    stationStore(freq, "Jazz");
    // Set directly instead of tuning; the editor looks the station up by this frequency.
    tunerState().status.freq = freq;
    showing(ViewMode::Tuner);
    run(CommandKind::NameEditStart);
    EXPECT_EQ(getView(), ViewMode::NameEdit);
    EXPECT_EQ(countdownGet(CountdownId::View), 10000);
    EXPECT_STREQ(nameEditText(), "Jazz");
    EXPECT_EQ(nameEditor().maxBytes, 30);
    EXPECT_EQ(nameEditor().maxChars, 18);
    // Save, cancel and delete go back to the view remembered here.
    EXPECT_EQ(dispatchState().returnView, static_cast<uint8_t>(ViewMode::Tuner));

    run(CommandKind::NameCharDelete);
    EXPECT_EQ(getView(), ViewMode::NameEdit);
    EXPECT_STREQ(nameEditText(), "Jaz");
    run(CommandKind::NameSave);
    EXPECT_EQ(getView(), ViewMode::Tuner);
    EXPECT_EQ(countdownGet(CountdownId::View), 2000);
    EXPECT_STREQ(stationName(stationFind(freq)), "Jaz");

    run(CommandKind::NameEditStart);
    run(CommandKind::NameCancel);
    EXPECT_EQ(getView(), ViewMode::Tuner);
    EXPECT_EQ(countdownGet(CountdownId::View), 2000);

    run(CommandKind::NameEditStart);
    run(CommandKind::StationDelete);
    EXPECT_EQ(stationFind(freq), -1);
    EXPECT_EQ(getView(), ViewMode::Tuner);

    run(CommandKind::NameEditStart);  // a frequency not in the list
    EXPECT_STREQ(nameEditText(), "");
}

// The view parameter follows the open parent. Starting at item 2 under parent 1, two steps reach
// item 4, and selecting its child 10 makes 4 the new parent.
TEST_F(Dispatch, MenuCommandsShowTheMenuWithItsParent)
{
    run(CommandKind::Standby, 1);
    run(CommandKind::MenuSelect, 2);
    EXPECT_EQ(getView(), ViewMode::Menu);
    EXPECT_EQ(getViewParam(), 1);
    EXPECT_EQ(countdownGet(CountdownId::View), 10000);
    EXPECT_EQ(menuState().selected, 2);

    run(CommandKind::MenuAdjust, 1);
    EXPECT_EQ(menuState().selected, 3);
    run(CommandKind::MenuAdjust, 1);
    run(CommandKind::MenuSelect, 10);  // OK on "Audio" opens it at "Audioproc"
    EXPECT_EQ(getViewParam(), 4);
    EXPECT_EQ(menuState().parent, 4);
}

// Kinds without action still go through the view handling: the pending Spectrum replaces the
// AudioParam set just before, while the view countdown and the audio values stay.
TEST_F(Dispatch, MuteAndKindsWithoutAction)
{
    wake();
    showing(ViewMode::Spectrum);
    run(CommandKind::Mute, 1);
    EXPECT_TRUE(audioState().data.mute);
    run(CommandKind::Mute, 0);
    EXPECT_FALSE(audioState().data.mute);

    countdownSet(CountdownId::View, 77);
    AudioData before = audioState().data;
    for (CommandKind kind : {CommandKind::None, CommandKind::Loudness, CommandKind::Surround,
                             CommandKind::Effect3D, CommandKind::ToneBypass, CommandKind::RemoteKey,
                             CommandKind::Nav, CommandKind::BtnShort, CommandKind::Step,
                             static_cast<CommandKind>(38), static_cast<CommandKind>(255)}) {
        setView(ViewMode::AudioParam);  // a view set outside dispatch lasts one frame
        run(kind, 2);
        EXPECT_EQ(getView(), ViewMode::Spectrum) << static_cast<int>(kind);
    }
    EXPECT_EQ(countdownGet(CountdownId::View), 77);
    expectSameAudio(before, audioState().data);
}

using HardwareHooks = PowerOnTest;

TEST_F(HardwareHooks, SettingsOfTheHardwareLayer)
{
    fake::reset();
    EXPECT_EQ(pinsConfigRead(), 1);
    pinsConfigWrite(false);
    EXPECT_EQ(pinsConfigRead(), 0);
    // The write changes the live option and not the stored one: the init that follows turns it off
    // again.
    pinsConfigWrite(true);
    EXPECT_EQ(pinsConfigRead(), 1);
    // The start takes the stored option (ParamId 69, not 0 is on; nothing stored is 0).
    pinsConfigInit();
    EXPECT_EQ(pinsConfigRead(), 0);
    for (uint16_t stored : {1, 0, 2, 0x8001, 0xFFFF}) {
        fake::store()[ParamId::MuteStbyPins] = stored;
        pinsConfigInit();
        EXPECT_EQ(pinsConfigRead(), stored != 0 ? 1 : 0) << stored;
    }

    // Codes are looked up in the store. An empty slot, stored as 0, reads as -32768, and so do the
    // indexes 41 and 255 past the last code.
    fake::store()[ParamId::RemoteCode0 + 5] = 0x1234;
    fake::store()[ParamId::RemoteCode40] = 0xFF00;
    EXPECT_EQ(rcCodeRead(5), 0x1234);
    // The upper half of the 16-bit range comes back negative: 0xFF00 is -256, which stays apart
    // from the -32768 of an empty slot.
    EXPECT_EQ(rcCodeRead(40), static_cast<int16_t>(0xFF00));
    EXPECT_EQ(rcCodeRead(0), -32768);  // not learned
    EXPECT_EQ(rcCodeRead(41), -32768);
    EXPECT_EQ(rcCodeRead(255), -32768);
    rcCodeWrite(6, 0x0102);
    EXPECT_EQ(rcCodeRead(6), -32768);  // the menu stores the code itself
}
