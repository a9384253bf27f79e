/*
 * Checks how decodeCommand() turns raw input into one command, depending on the view shown. A test
 * feeds a source (the one-slot mailbox, scanned buttons and encoder, countdowns or remote frames),
 * runs the decoder and compares the command and, where it matters, the view and its pending
 * parameter. Nothing here is dispatched, so the results show decoding alone. A remote key has to
 * be released before the next one is tried, because the decoder remembers the key being held.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/commands.h"
#include "core/dispatch.h"
#include "core/input.h"
#include "core/params.h"
#include "core/remote.h"
#include "models/audio.h"
#include "models/clock.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "tests/support/fakeport.h"

namespace {

// A receiver that reports the held key's index as the frame's command byte.
struct FakeRemote {
    bool ready;
    uint16_t index;
    // Last consume argument the decoder passed. SetUp stores -1, which no uint8_t can be, to mean
    // that nothing was read.
    int consume;
};
FakeRemote remote;

// Leaves the frame alone when no key is held, so its ready flag then keeps what the caller put
// there.
void fakeRead(RemoteFrame* out, uint8_t consume)
{
    remote.consume = consume;
    if (remote.ready) {
        out->command = static_cast<uint8_t>(remote.index);
        out->ready = 1;
    }
}

uint16_t fakeMatch(const RemoteFrame* frame) { return frame->command; }

const RemoteReceiver FakeReceiver = {fakeRead, fakeMatch};

// A copy of what one decode produced. The next decode overwrites the current command, and
// remoteKey() runs one before it returns.
struct Outcome {
    CommandKind kind;
    int16_t value;
    ViewMode view;
    uint8_t viewParam;
};

Outcome outcome()
{
    return {currentCommand().kind, currentCommand().value, getView(), dispatchState().pendingViewParam};
}

const char* viewName(ViewMode v)
{
    // The order has to match the numeric values of ViewMode, and the 9 below has to match the
    // number of names.
    static const char* names[] = {"Standby", "Time", "Spectrum", "Input", "AudioParam",
                                  "Tuner", "Menu", "NameEdit", "Timer"};
    return static_cast<int>(v) < 9 ? names[static_cast<int>(v)] : "?";
}

// Differs from the parameters the tests expect the decoder to write (0, 1, 2, 3 and 9), so finding
// 7 proves that nothing was written.
constexpr uint8_t Untouched = 7;  // pendingViewParam before a case

// SetUp runs once per test and not per table row, so the rows of one test share the decoder's
// state.
class Decode : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        remote = {false, 0, -1};
        remoteAttach(&FakeReceiver);
        // No timer command unless a test starts a countdown.
        countdownSet(CountdownId::View, -1);
        // A countdown of -1 is stopped, while 0 means expired and would give a timer command.
        countdownSet(CountdownId::PowerSettle, -1);
        countdownSet(CountdownId::Sleep, -1);
        clockSetEditField(ClockField::None);
    }
    void TearDown() override { remoteAttach(nullptr); }

    // Decodes one posted command in a view.
    static Outcome posted(ViewMode view, CommandKind kind, int16_t value)
    {
        setView(view);
        dispatchState().pendingViewParam = Untouched;
        postCommand(static_cast<uint8_t>(kind), value);
        decodeCommand();
        return outcome();
    }

    // One remote frame of a newly pressed key, then the key's release.
    static Outcome remoteKey(ViewMode view, uint16_t index)
    {
        setView(view);
        dispatchState().pendingViewParam = Untouched;
        remote.ready = true;
        remote.index = index;
        decodeCommand();
        Outcome o = outcome();
        release();
        return o;
    }

    // Lets go of the key without waiting: the release countdown is set to its expired value, and
    // with no frame arriving the next decode forgets the key.
    static void release()
    {
        remote.ready = false;
        countdownSet(CountdownId::RemoteRelease, 0);
        decodeCommand();
    }

    // One decoder pass after 40 ticks of 1 ms. So 25 calls make a second, and 5 calls make the 200
    // ms after which a silent key counts as released.
    static void frame()
    {
        for (int i = 0; i < 40; ++i)
            countdownTick();
        decodeCommand();
    }
};

struct Case {
    ViewMode view;
    CommandKind in;
    int16_t inValue;
    CommandKind out;
    int16_t outValue;
};

// Nothing is reset between rows, so state that a table depends on must be set before the call. A
// failed row does not stop the others.
void runCases(const Case* cases, size_t n, Outcome (*decode)(ViewMode, CommandKind, int16_t))
{
    for (size_t i = 0; i < n; ++i) {
        const Case& c = cases[i];
        Outcome o = decode(c.view, c.in, c.inValue);
        EXPECT_EQ(static_cast<int>(o.kind), static_cast<int>(c.out))
            << "case " << i << " in " << viewName(c.view);
        EXPECT_EQ(o.value, c.outValue) << "case " << i << " in " << viewName(c.view);
    }
}

}  // namespace

// No decode has run yet, so these are the values SetUp leaves: the entry into stand-by waits as
// the current command, not in the mailbox.
TEST_F(Decode, StartsWithStandbyEntryAndEmptyMailbox)
{
    EXPECT_EQ(currentCommand().kind, CommandKind::Standby);
    EXPECT_EQ(currentCommand().value, 1);
    EXPECT_EQ(pendingCommand().kind, 0);
    EXPECT_EQ(lastRemoteIndex(), RemoteNoMatch);
}

// The posted value is a mask with one bit per button. A short 0x20 gives what key 18 gives,
// ParamNext in the tuner view and NameSave in the name editor, and a short 0x40 or 0x80 acts like
// a Step of -1 or 1. A mask with two bits, such as 0x18 (0x08 and 0x10), matches no single button
// and passes unchanged.
TEST_F(Decode, PanelButtonsByView)
{
    using K = CommandKind;
    using V = ViewMode;
    const Case cases[] = {
        // short presses
        {V::Spectrum, K::BtnShort, 0x01, K::Standby, 1},
        {V::Standby, K::BtnShort, 0x01, K::Standby, 0},
        {V::Spectrum, K::BtnShort, 0x02, K::InputNext, -1},
        {V::Spectrum, K::BtnShort, 0x04, K::ViewTimeout, 0},
        {V::Time, K::BtnShort, 0x04, K::Nav, 19},
        {V::Tuner, K::BtnShort, 0x08, K::Channel, -1},
        {V::Tuner, K::BtnShort, 0x10, K::Channel, 1},
        {V::Tuner, K::BtnShort, 0x20, K::ParamNext, 18},
        {V::NameEdit, K::BtnShort, 0x20, K::NameSave, 18},
        {V::Spectrum, K::BtnShort, 0x40, K::ParamAdjust, -1},
        {V::Menu, K::BtnShort, 0x80, K::MenuAdjust, 1},
        {V::Tuner, K::BtnShort, 0x18, K::BtnShort, 0x18},  // two buttons together stay raw
        {V::Standby, K::BtnShort, 0x08, K::None, 0},
        {V::Standby, K::BtnShort, 0x10, K::None, 0},
        {V::Standby, K::BtnShort, 0x04, K::None, 0},
        {V::Standby, K::BtnShort, 0x80, K::None, 0},
        // long presses (input 0 is the tuner)
        {V::Tuner, K::BtnLong, 0x01, K::BtnLong, 0x01},
        {V::Tuner, K::BtnLong, 0x02, K::TimeCursor, 0},
        {V::NameEdit, K::BtnLong, 0x04, K::StationDelete, 0x04},
        {V::Tuner, K::BtnLong, 0x04, K::NameEditStart, 0x04},
        {V::Standby, K::BtnLong, 0x04, K::None, 0},
        {V::Tuner, K::BtnLong, 0x08, K::Channel, -1},
        {V::Time, K::BtnLong, 0x10, K::TimeCursor, 1},
        {V::Standby, K::BtnLong, 0x20, K::MenuSelect, 2},
        {V::NameEdit, K::BtnLong, 0x20, K::NameSave, 0x20},
        {V::Tuner, K::BtnLong, 0x20, K::BtnLong, 0x20},
        {V::Spectrum, K::BtnLong, 0x40, K::ParamAdjust, -1},
        {V::NameEdit, K::BtnLong, 0x80, K::NameCharAdjust, 1},
        {V::Tuner, K::BtnLong, 0x06, K::BtnLong, 0x06},
    };
    runCases(cases, sizeof cases / sizeof cases[0], posted);
}

TEST_F(Decode, LongBackOnlyStartsTheEditorOnTheTunerInput)
{
    fake::store()[ParamId::AudioInput] = 1;  // input 1: a computer by default
    // Picks up the stored input, so the store has to be written first. The ASSERT stops the test
    // if input 1 is no computer.
    audioInit();
    ASSERT_EQ(audioCurrentInputKind(), InputKind::Computer);
    Outcome o = posted(ViewMode::Spectrum, CommandKind::BtnLong, ButtonMask::Back);
    EXPECT_EQ(o.kind, CommandKind::BtnLong);
    o = posted(ViewMode::NameEdit, CommandKind::BtnLong, ButtonMask::Back);
    EXPECT_EQ(o.kind, CommandKind::StationDelete);
}

TEST_F(Decode, ScannedButtonsAndEncoderReachTheDecoder)
{
    inputInit();
    setView(ViewMode::Tuner);
    fake::setButtons(ButtonMask::Next);
    // A hundred scans with the button down and one with it up make a short press, which is decoded
    // after the release.
    for (int i = 0; i < 100; ++i)
        inputScan();
    fake::setButtons(0);
    inputScan();
    decodeCommand();
    EXPECT_EQ(currentCommand().kind, CommandKind::Channel);
    EXPECT_EQ(currentCommand().value, 1);

    fake::setButtons(ButtonMask::More);
    // 601 scans are enough for a long press. It is reported while the button is still down, as the
    // decode runs before the release.
    for (int i = 0; i < 601; ++i)
        inputScan();
    setView(ViewMode::Standby);
    decodeCommand();
    EXPECT_EQ(currentCommand().kind, CommandKind::MenuSelect);
    EXPECT_EQ(currentCommand().value, 2);
    // The release after a long press must not add a short one. Buttons are decoded before the
    // encoder, so a leftover press would show up below in place of ParamAdjust.
    fake::setButtons(0);
    inputScan();

    setView(ViewMode::Spectrum);
    // The encoder uses the bits 0x40 and 0x80. From rest at 0x00 each phase changes one bit, and
    // the full cycle back to 0x00 counts as a single step of 1.
    for (uint8_t phase : {0x40, 0xC0, 0x80, 0x00}) {
        fake::setButtons(phase);
        inputScan();
    }
    decodeCommand();
    EXPECT_EQ(currentCommand().kind, CommandKind::ParamAdjust);
    EXPECT_EQ(currentCommand().value, 1);
    EXPECT_EQ(getView(), ViewMode::AudioParam);
}

// Four sources are loaded before the first decode. One decode takes one command and leaves the
// others waiting, so the order of the results is the priority.
TEST_F(Decode, SourcesArePickedInPriorityOrder)
{
    inputInit();
    setView(ViewMode::Tuner);
    fake::setButtons(ButtonMask::Next);
    for (int i = 0; i < 100; ++i)
        inputScan();
    // The leading 0x00 releases the button held so far, which completes a short press; the four
    // phases after it make one encoder step.
    for (uint8_t phase : {0x00, 0x40, 0xC0, 0x80, 0x00}) {
        fake::setButtons(phase);
        inputScan();
    }
    remote.ready = true;
    remote.index = 35;  // "Stop"
    postCommand(static_cast<uint8_t>(CommandKind::Step), 3);
    postCommand(static_cast<uint8_t>(CommandKind::Channel), -1);  // overwrites the step

    const Command expected[] = {
        {CommandKind::Channel, -1},    // mailbox
        {CommandKind::Channel, 1},     // ">>" released
        {CommandKind::ParamAdjust, 1}, // one encoder step
        {CommandKind::PcKey, 233},     // remote
    };
    for (const Command& e : expected) {
        decodeCommand();
        EXPECT_EQ(currentCommand().kind, e.kind);
        EXPECT_EQ(currentCommand().value, e.value);
        // The mailbox has to be empty after each pass, otherwise the same command would be decoded
        // again.
        EXPECT_EQ(pendingCommand().kind, 0);
        EXPECT_EQ(pendingCommand().value, 0);
    }
    EXPECT_EQ(remote.consume, 1);
}

// Expired countdowns are looked at in the order view, power, sleep, and one decode gives one
// command: with all three at 0 the result is ViewTimeout. A value above 0 is still running, so {5,
// 0, 0} yields PowerReady.
TEST_F(Decode, CountdownsGiveTimerCommandsInOrder)
{
    struct TimerCase {
        int32_t view, power, sleep;
        CommandKind out;
        int16_t value;
    } cases[] = {
        {0, 0, 0, CommandKind::ViewTimeout, 0},
        {5, 0, 0, CommandKind::PowerReady, 0},
        {5, -1, 0, CommandKind::Standby, 1},
        {5, 3, 9, CommandKind::None, 0},
        {-1, -1, -1, CommandKind::None, 0},
    };
    for (const TimerCase& c : cases) {
        setView(ViewMode::Tuner);
        countdownSet(CountdownId::View, c.view);
        countdownSet(CountdownId::PowerSettle, c.power);
        countdownSet(CountdownId::Sleep, c.sleep);
        decodeCommand();
        EXPECT_EQ(currentCommand().kind, c.out) << c.view << " " << c.power << " " << c.sleep;
        EXPECT_EQ(currentCommand().value, c.value);
    }
    // In stand-by the expired view and power countdowns are dropped.
    setView(ViewMode::Standby);
    // The sleep countdown is still -1 from the last row, so it cannot give a command of its own
    // here.
    countdownSet(CountdownId::View, 0);
    decodeCommand();
    EXPECT_EQ(currentCommand().kind, CommandKind::None);
    countdownSet(CountdownId::View, 5);
    countdownSet(CountdownId::PowerSettle, 0);
    decodeCommand();
    EXPECT_EQ(currentCommand().kind, CommandKind::None);
}

// Each key is decoded as a new press in the tuner view. The digit is the index minus 7: 12 gives 5
// and 16 gives 9. Mute arrives resolved to 1, since the sound is on, while Loudness, Surround,
// Effect3D and ToneBypass keep the value 2. Index 41 comes out as RemoteKey with the raw index.
TEST_F(Decode, RemoteKeysByIndex)
{
    using K = CommandKind;
    struct RemoteCase {
        uint16_t index;
        K out;
        int16_t value;
    } cases[] = {
        {0, K::Standby, 1},      {1, K::Mute, 1},         {2, K::ParamAdjust, 1},
        {3, K::ParamAdjust, -1}, {4, K::ParamNext, 4},    {5, K::Channel, 1},
        {6, K::Channel, -1},     {7, K::Digit, 0},        {12, K::Digit, 5},
        {16, K::Digit, 9},       {17, K::InputNext, -1},  {18, K::ParamNext, 18},
        {19, K::ViewTimeout, 0}, {20, K::PcKey, 242},     {21, K::Channel, 1},
        {22, K::PcKey, 241},     {23, K::Channel, -1},    {30, K::Loudness, 2},
        {31, K::Surround, 2},    {32, K::Effect3D, 2},    {33, K::ToneBypass, 2},
        {34, K::TimeCursor, 0},  {35, K::PcKey, 233},     {36, K::PcKey, 232},
        {37, K::PcKey, 72},      {38, K::PcKey, 241},     {39, K::PcKey, 242},
        {40, K::SleepTimer, 0},  {41, K::RemoteKey, 41},
    };
    for (const RemoteCase& c : cases) {
        Outcome o = remoteKey(ViewMode::Tuner, c.index);
        EXPECT_EQ(static_cast<int>(o.kind), static_cast<int>(c.out)) << "index " << c.index;
        EXPECT_EQ(o.value, c.value) << "index " << c.index;
    }
}

// Key 4 confirms: it opens the menu from stand-by, selects an item in the menu and saves in the
// name editor. In the menu, keys 1 and 40 are dropped, because Mute and SleepTimer are filtered
// out there.
TEST_F(Decode, RemoteKeysThatDependOnTheView)
{
    using K = CommandKind;
    using V = ViewMode;
    menuState().parent = 1;
    menuState().selected = 4;  // "Audio": OK opens its first child, "Audioproc"
    struct ViewCase {
        V view;
        uint16_t index;
        K out;
        int16_t value;
    } cases[] = {
        {V::Standby, 0, K::Standby, 0},
        {V::Standby, 4, K::MenuSelect, 2},
        {V::Standby, 1, K::RemoteKey, 1},
        {V::Standby, 2, K::RemoteKey, 2},
        {V::Standby, 24, K::RemoteKey, 24},
        {V::Menu, 1, K::None, 0},
        {V::Menu, 4, K::MenuSelect, 10},
        {V::Menu, 40, K::None, 0},
        {V::Menu, 21, K::MenuAdjust, -1},
        {V::NameEdit, 4, K::NameSave, 4},
        {V::NameEdit, 21, K::NameCharAdjust, -1},
        {V::Time, 5, K::Channel, 1},  // "Next chan" is no navigation key
        {V::Time, 20, K::TimeCursor, 1},
        {V::Time, 9, K::Digit, 2},
        {V::Time, 21, K::Nav, 21},
    };
    for (const ViewCase& c : cases) {
        Outcome o = remoteKey(c.view, c.index);
        EXPECT_EQ(static_cast<int>(o.kind), static_cast<int>(c.out))
            << "index " << c.index << " in " << viewName(c.view);
        EXPECT_EQ(o.value, c.value) << "index " << c.index << " in " << viewName(c.view);
    }
}

// Keys come in pairs: 24 and 25 for parameter 1, 26 and 27 for 2, 28 and 29 for 3, the even key
// giving 1 and the odd one -1. The decoder itself moves the view.
TEST_F(Decode, ToneKeysSwitchToTheirParameterFromAnyViewButStandby)
{
    struct ToneCase {
        ViewMode view;
        uint16_t index;
        uint8_t param;
        int16_t delta;
    } cases[] = {
        {ViewMode::Tuner, 24, 1, 1},   {ViewMode::Spectrum, 25, 1, -1},
        {ViewMode::Menu, 26, 2, 1},    {ViewMode::NameEdit, 27, 2, -1},
        {ViewMode::Time, 28, 3, 1},    {ViewMode::Input, 29, 3, -1},
    };
    for (const ToneCase& c : cases) {
        Outcome o = remoteKey(c.view, c.index);
        EXPECT_EQ(o.kind, CommandKind::ParamAdjust) << "index " << c.index;
        EXPECT_EQ(o.value, c.delta) << "index " << c.index;
        EXPECT_EQ(o.view, ViewMode::AudioParam) << "index " << c.index;
        EXPECT_EQ(o.viewParam, c.param) << "index " << c.index;
    }
    Outcome o = remoteKey(ViewMode::Standby, 24);
    EXPECT_EQ(o.view, ViewMode::Standby);
    EXPECT_EQ(o.viewParam, Untouched);
}

// With parent 9 open for editing, the menu waits for a frame to learn. The keys tried then become
// MenuAdjust 0, even stand-by key 0, because the frame is wanted as data and not as a command.
TEST_F(Decode, RemoteFrameWhileLearningACodeTakesIt)
{
    menuState().parent = 9;
    menuState().editing = 1;
    for (uint16_t index : {0, 2, 19, 41}) {
        Outcome o = remoteKey(ViewMode::Menu, index);
        EXPECT_EQ(o.kind, CommandKind::MenuAdjust) << "index " << index;
        EXPECT_EQ(o.value, 0);
    }
    menuState().editing = 0;
    Outcome o = remoteKey(ViewMode::Menu, 2);  // not learning: "Volume up" moves the cursor
    EXPECT_EQ(o.kind, CommandKind::MenuAdjust);
    EXPECT_EQ(o.value, 1);
    EXPECT_EQ(remoteKey(ViewMode::Menu, 0).kind, CommandKind::Standby);
}

// How a held key repeats depends on the view too: key 21 repeats quickly in the input view and
// slowly in the tuner view, key 20 quickly in the tuner view and slowly in the spectrum view.
TEST_F(Decode, HeldRemoteKeysRepeatByKindAndView)
{
    struct HeldCase {
        uint16_t index;
        ViewMode view;
        bool autoRepeat;
    } cases[] = {
        {2, ViewMode::Tuner, true},       {3, ViewMode::Menu, true},
        {21, ViewMode::Input, true},      {23, ViewMode::AudioParam, true},
        {21, ViewMode::Tuner, false},     {20, ViewMode::Tuner, true},
        {22, ViewMode::Tuner, true},      {20, ViewMode::Spectrum, false},
        {5, ViewMode::Tuner, false},      {41, ViewMode::Tuner, false},
    };
    for (const HeldCase& c : cases) {
        setView(c.view);
        remote.ready = true;
        remote.index = c.index;
        // Collects the frames at which a command came out; frame 0 is the first press, decoded
        // before the loop.
        std::vector<int> fired;
        decodeCommand();
        for (int k = 0; k <= 60; ++k) {
            if (currentCommand().kind != CommandKind::None)
                fired.push_back(k);
            frame();
        }
        // Auto-repeat: once, silent while countdown 4 is above 499 (frames 1..12),
        // then every frame. Slow repeat: once per second.
        std::vector<int> expected;
        // At 40 ms per frame, frame 12 is at 480 ms and frame 13 at 520 ms, where the fast repeat
        // has started. The slow one comes at frames 0, 25 and 50.
        for (int k = 0; k <= 60; ++k)
            if (c.autoRepeat ? (k == 0 || k >= 13) : k % 25 == 0)
                expected.push_back(k);
        EXPECT_EQ(fired, expected) << "index " << c.index << " in " << viewName(c.view);
        release();
        EXPECT_EQ(lastRemoteIndex(), RemoteNoMatch);
    }
}

TEST_F(Decode, ReleasedKeyFiresAgainAtOnceAfter200ms)
{
    setView(ViewMode::Tuner);
    remote.ready = true;
    remote.index = 5;
    decodeCommand();
    ASSERT_EQ(currentCommand().kind, CommandKind::Channel);
    frame();
    remote.ready = false;
    for (int k = 0; k < 4; ++k)  // 160 ms without a frame: still held
        frame();
    EXPECT_EQ(lastRemoteIndex(), 5);
    remote.ready = true;
    // This is the fifth frame since the key was last seen, the moment a silent key would be
    // released, but a frame has arrived and the key stays held.
    frame();
    EXPECT_EQ(currentCommand().kind, CommandKind::None);

    remote.ready = false;
    for (int k = 0; k < 5; ++k)  // 200 ms: released
        frame();
    EXPECT_EQ(lastRemoteIndex(), RemoteNoMatch);
    EXPECT_EQ(countdownGet(CountdownId::RemoteRelease), -1);
    EXPECT_EQ(countdownGet(CountdownId::RemoteRepeat), 0);
    remote.ready = true;
    // This is frame 12 since the first press, 480 ms later. Key 5 repeats once a second when held,
    // so a command here shows that the release also reset the repeat time.
    frame();
    EXPECT_EQ(currentCommand().kind, CommandKind::Channel);
    EXPECT_EQ(currentCommand().value, 1);
}

TEST_F(Decode, WithoutReceiverNoFrameIsReadyAndNothingMatches)
{
    remoteAttach(nullptr);
    // Filled with junk, so a 0 below proves that readRemoteFrame() clears the field when there is
    // no receiver.
    RemoteFrame frameData = {{9, 9}, 7, 7, 7};
    readRemoteFrame(&frameData, 1);
    EXPECT_EQ(frameData.ready, 0);
    EXPECT_EQ(frameData.address, 0);
    EXPECT_EQ(frameData.command, 0);
    EXPECT_EQ(matchRemoteCode(&frameData), RemoteNoMatch);
    setView(ViewMode::Tuner);
    decodeCommand();
    EXPECT_EQ(currentCommand().kind, CommandKind::None);
    EXPECT_EQ(lastRemoteIndex(), RemoteNoMatch);
}

// Code 5 gives MenuAdjust, NameCharAdd, TimeCursor or Channel, depending on the view. Codes
// without a meaning in a view, such as 7 in the tuner view, stay Nav. The sign is not fixed
// either: 21 gives -1 in the menu but Channel 1 in the timer view.
TEST_F(Decode, NavigationKeysByView)
{
    using K = CommandKind;
    using V = ViewMode;
    menuState().parent = 1;
    menuState().selected = 4;
    const Case cases[] = {
        {V::Menu, K::Nav, 5, K::MenuAdjust, 1},      {V::Menu, K::Nav, 6, K::MenuAdjust, -1},
        {V::Menu, K::Nav, 18, K::MenuSelect, 10},    {V::Menu, K::Nav, 20, K::MenuSelect, 10},
        {V::Menu, K::Nav, 21, K::MenuAdjust, -1},    {V::Menu, K::Nav, 23, K::MenuAdjust, 1},
        {V::NameEdit, K::Nav, 5, K::NameCharAdd, 5}, {V::NameEdit, K::Nav, 6, K::NameCharDelete, 6},
        {V::NameEdit, K::Nav, 18, K::NameSave, 18},  {V::NameEdit, K::Nav, 19, K::NameCancel, 19},
        {V::NameEdit, K::Nav, 20, K::NameCharAdd, 20},
        {V::NameEdit, K::Nav, 21, K::NameCharAdjust, -1},
        {V::NameEdit, K::Nav, 22, K::NameCharDelete, 22},
        {V::NameEdit, K::Nav, 23, K::NameCharAdjust, 1},
        {V::Time, K::Nav, 5, K::TimeCursor, 1},      {V::Time, K::Nav, 6, K::TimeCursor, -1},
        {V::Time, K::Nav, 18, K::Nav, 18},           {V::Time, K::Nav, 19, K::Nav, 19},
        {V::Time, K::Nav, 20, K::TimeCursor, 1},     {V::Time, K::Nav, 21, K::Nav, 21},
        {V::Time, K::Nav, 22, K::TimeCursor, -1},    {V::Time, K::Nav, 23, K::Nav, 23},
        {V::Tuner, K::Nav, 5, K::Channel, 1},        {V::Spectrum, K::Nav, 6, K::Channel, -1},
        {V::AudioParam, K::Nav, 18, K::ParamNext, 18},
        {V::Input, K::Nav, 19, K::ViewTimeout, 0},   {V::Tuner, K::Nav, 20, K::PcKey, 242},
        {V::Timer, K::Nav, 21, K::Channel, 1},       {V::Tuner, K::Nav, 22, K::PcKey, 241},
        {V::Tuner, K::Nav, 23, K::Channel, -1},      {V::Tuner, K::Nav, 7, K::Nav, 7},
        {V::Standby, K::Nav, 5, K::None, 0},
    };
    runCases(cases, sizeof cases / sizeof cases[0], posted);
}

// A press while editing just ends the edit, and the next one selects the parent item, 4 here. With
// parent 0 or 1 there is no level above, so the press leaves the menu by entering stand-by.
TEST_F(Decode, BackAndLeftInTheMenu)
{
    for (int16_t key : {19, 22}) {
        menuState().parent = 4;
        menuState().editing = 1;
        Outcome o = posted(ViewMode::Menu, CommandKind::Nav, key);
        EXPECT_EQ(o.kind, CommandKind::Nav) << key;
        EXPECT_EQ(o.value, key);
        EXPECT_EQ(menuState().editing, 0) << "the edit is abandoned";

        o = posted(ViewMode::Menu, CommandKind::Nav, key);
        EXPECT_EQ(o.kind, CommandKind::MenuSelect) << key;
        EXPECT_EQ(o.value, 4);

        for (uint8_t top : {0, 1}) {
            menuState().parent = top;
            o = posted(ViewMode::Menu, CommandKind::Nav, key);
            EXPECT_EQ(o.kind, CommandKind::Standby) << key;
            EXPECT_EQ(o.value, 1);
        }
    }
}

// The value 2 asks for a toggle and is replaced by the state to reach: Mute 2 becomes 1 while the
// sound is on and 0 while it is muted, and Standby 2 becomes 0 in stand-by. Values 0 and 1 are
// kept.
TEST_F(Decode, TogglesAndFilters)
{
    using K = CommandKind;
    using V = ViewMode;
    menuState().parent = 1;
    menuState().selected = 4;
    const Case unmuted[] = {
        {V::Tuner, K::Mute, 2, K::Mute, 1},
        {V::Tuner, K::Mute, 0, K::Mute, 0},
        {V::Menu, K::Mute, 2, K::None, 0},
        {V::Standby, K::Mute, 1, K::None, 0},
        {V::Standby, K::Standby, 2, K::Standby, 0},
        {V::Menu, K::Standby, 2, K::Standby, 1},
        {V::Tuner, K::Standby, 2, K::Standby, 1},
        {V::Standby, K::Standby, 1, K::Standby, 1},
        // stand-by keeps only RemoteKey, Standby and MenuSelect
        {V::Standby, K::ViewTimeout, 0, K::None, 0},
        {V::Standby, K::PowerReady, 0, K::None, 0},
        {V::Standby, K::Channel, 1, K::None, 0},
        {V::Standby, K::Step, 1, K::None, 0},
        {V::Standby, K::ParamNext, 0, K::None, 0},
        {V::Standby, K::MenuSelect, 2, K::MenuSelect, 2},
        {V::Standby, K::RemoteKey, 41, K::RemoteKey, 41},
        // the menu keeps only Step, Standby, Nav, MenuSelect and MenuAdjust
        {V::Menu, K::ViewTimeout, 0, K::None, 0},
        {V::Menu, K::Digit, 3, K::None, 0},
        {V::Menu, K::InputNext, -1, K::None, 0},
        {V::Menu, K::SleepTimer, 0, K::None, 0},
        {V::Menu, K::MenuAdjust, 3, K::MenuAdjust, 3},
        {V::Menu, K::ParamNext, 0, K::MenuSelect, 10},
        // other kinds pass untouched
        {V::Tuner, K::ViewTimeout, 0, K::ViewTimeout, 0},
        {V::Spectrum, K::TimeSetHour, 12, K::TimeSetHour, 12},
        {V::Tuner, static_cast<K>(200), 5, static_cast<K>(200), 5},
    };
    runCases(unmuted, sizeof unmuted / sizeof unmuted[0], posted);

    // Set after the table, whose Mute rows expect the sound to be on.
    audioState().data.mute = true;
    Outcome o = posted(ViewMode::Spectrum, CommandKind::Mute, 2);
    EXPECT_EQ(o.kind, CommandKind::Mute);
    EXPECT_EQ(o.value, 0);
}

// The amount of a Step is passed on whole, and the view picks the kind. In the time view fields 0
// and 5 are adjusted, while 6 means no field and the step goes to the audio parameter. The
// spectrum view selects parameter 0 and the input view 9.
TEST_F(Decode, StepsByView)
{
    struct StepCase {
        ViewMode view;
        uint8_t clockField;
        CommandKind out;
        ViewMode viewAfter;
        uint8_t param;
    } cases[] = {
        {ViewMode::Menu, 6, CommandKind::MenuAdjust, ViewMode::Menu, Untouched},
        {ViewMode::NameEdit, 6, CommandKind::NameCharAdjust, ViewMode::NameEdit, Untouched},
        {ViewMode::Time, 0, CommandKind::TimeAdjust, ViewMode::Time, Untouched},
        {ViewMode::Time, 5, CommandKind::TimeAdjust, ViewMode::Time, Untouched},
        {ViewMode::Time, 6, CommandKind::ParamAdjust, ViewMode::AudioParam, Untouched},
        {ViewMode::Spectrum, 6, CommandKind::ParamAdjust, ViewMode::AudioParam, 0},
        {ViewMode::Input, 6, CommandKind::ParamAdjust, ViewMode::AudioParam, 9},
        {ViewMode::AudioParam, 6, CommandKind::ParamAdjust, ViewMode::AudioParam, Untouched},
        {ViewMode::Tuner, 6, CommandKind::ParamAdjust, ViewMode::AudioParam, Untouched},
        {ViewMode::Timer, 6, CommandKind::ParamAdjust, ViewMode::AudioParam, Untouched},
        {ViewMode::Standby, 6, CommandKind::None, ViewMode::Standby, Untouched},
    };
    for (const StepCase& c : cases) {
        clockSetEditField(c.clockField);
        for (int16_t delta : {-1, 2}) {
            // posted() sets the view again for the second delta, because the first step may have
            // moved it.
            Outcome o = posted(c.view, CommandKind::Step, delta);
            EXPECT_EQ(static_cast<int>(o.kind), static_cast<int>(c.out)) << viewName(c.view);
            EXPECT_EQ(o.value, c.out == CommandKind::None ? 0 : delta) << viewName(c.view);
            EXPECT_EQ(o.view, c.viewAfter) << viewName(c.view);
            EXPECT_EQ(o.viewParam, c.param) << viewName(c.view);
        }
    }
}
