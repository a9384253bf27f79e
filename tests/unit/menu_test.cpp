/*
 * Exercises the settings menu through its item ids: opening lists, moving the selection, editing
 * values and storing them. menuSelect does several jobs: an id from another list opens the list
 * that holds it, selecting the selected value item again starts an edit, and once more confirms
 * it. menuAdjust moves the selection, or changes editValue while editing is set. A confirmed value
 * goes to the store, and menuValue reads it back. The last test checks the constant item table
 * without running the menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/controller.h"
#include "core/hwhooks.h"
#include "core/input.h"
#include "core/params.h"
#include "core/remote.h"
#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "models/audio.h"
#include "models/spectrum.h"
#include "models/tuner.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "tests/support/fakeport.h"

namespace {

class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        initDisplay();
        // Ten visible lines, which the scroll numbers below rely on; writes made during start-up
        // are dropped so that a test counts its own.
        menuSetLineCount(10);
        fake::writes().clear();
    }

    // Shows the list that holds the item and selects it.
    static void focus(uint8_t id)
    {
        if (menuState().selected == id)
            menuSelect(id == 1 ? 2 : 1);  // selecting it again would toggle editing
        menuSelect(id);
        // Opening a submenu list puts the selection on its Up menu line, so the item is reached by
        // stepping down. MenuListSlots bounds the walk: an id that is not there ends in a failed
        // assertion, not an endless loop.
        for (int i = 0; i < MenuListSlots && menuState().selected != id; ++i)
            menuAdjust(+1);
        // ASSERT macros return from the function they stand in, so they need a void function and
        // end this helper, not the test that called it.
        ASSERT_EQ(menuState().selected, id);
        ASSERT_EQ(menuState().editing, 0);
    }

    // The first selection puts the cursor on the item; the second one, with the same id, turns
    // editing on.
    static void edit(uint8_t id)
    {
        focus(id);
        menuSelect(id);
        ASSERT_EQ(menuState().editing, 1);
    }

    static std::vector<uint8_t> list()
    {
        const MenuState& m = menuState();
        return std::vector<uint8_t>(m.items, m.items + m.itemCount);
    }
};

std::vector<uint8_t> range(uint8_t first, uint8_t last, bool upMenu)
{
    std::vector<uint8_t> ids;
    if (upMenu)
        ids.push_back(0);
    // An int counter, since a uint8_t could not pass a last id of 255 and the loop would not end.
    for (int id = first; id <= last; ++id)
        ids.push_back(static_cast<uint8_t>(id));
    return ids;
}

TEST_F(Menu, SubmenusListTheirChildrenAfterUpMenu)
{
    struct Case {
        uint8_t submenu;
        std::vector<uint8_t> items;
    } cases[] = {
        {4, range(10, 18, true)}, {5, range(19, 27, true)}, {6, range(28, 28, true)},
        {7, range(29, 31, true)}, {8, range(32, 32, true)}, {9, range(33, 73, true)},
    };
    for (const Case& c : cases) {
        focus(c.submenu);
        // menuSelectTarget gives the first child of a submenu, and selecting that child opens the
        // list it stands in.
        menuSelect(menuSelectTarget());
        EXPECT_EQ(menuState().parent, c.submenu);
        EXPECT_EQ(menuState().selected, 0) << "entering selects Up menu";
        EXPECT_EQ(list(), c.items) << "submenu " << int(c.submenu);
        EXPECT_FALSE(menuAtTop());
    }
}

TEST_F(Menu, OpeningFromStandbyShowsSettingsWithLanguage)
{
    menuSelect(2);
    EXPECT_EQ(menuState().parent, 1);
    EXPECT_EQ(menuState().selected, 2);
    // The top list has nowhere to go up to, so it starts with item 2 and has no Up menu line.
    EXPECT_EQ(list(), range(2, 9, false));
    EXPECT_TRUE(menuAtTop());
    EXPECT_STREQ(menuItemName(menuState().parent), "Settings");
}

TEST_F(Menu, SelectionWrapsRoundTheList)
{
    menuSelect(2);
    menuAdjust(-1);
    EXPECT_EQ(menuState().selected, 9) << "up from Language gives Remote";
    menuAdjust(+1);
    EXPECT_EQ(menuState().selected, 2);
    menuAdjust(+3000);
    EXPECT_EQ(menuState().selected, 3) << "a step moves one line whatever its size";
    menuAdjust(0);
    EXPECT_EQ(menuState().selected, 3);

    focus(7);
    menuSelect(menuSelectTarget());
    menuAdjust(-1);
    EXPECT_EQ(menuState().selected, 31) << "up from Up menu gives the last item";
    menuAdjust(+1);
    EXPECT_EQ(menuState().selected, 0);
}

TEST_F(Menu, GoingUpSelectsTheSubmenuOneCameFrom)
{
    focus(5);
    menuSelect(menuSelectTarget());
    ASSERT_EQ(menuState().parent, 5);
    // On the Up menu line the target is the id of the parent, here 5. Selecting 5 opens the list
    // it stands in, the top one, with 5 selected.
    EXPECT_EQ(menuSelectTarget(), 5) << "OK on Up menu opens the parent";
    menuAdjust(+1);
    menuAdjust(+1);
    EXPECT_EQ(menuSelectTarget(), 20) << "a value item opens itself";

    menuSelect(menuState().parent);  // Back
    EXPECT_EQ(menuState().parent, 1);
    EXPECT_EQ(menuState().selected, 5);
    EXPECT_EQ(menuState().editing, 0);
    EXPECT_EQ(menuSelectTarget(), 19) << "a submenu opens its first child";
}

TEST_F(Menu, RemoteListScrollsToKeepTheSelectionVisible)
{
    focus(9);
    menuSelect(menuSelectTarget());
    ASSERT_EQ(menuState().itemCount, 42);
    struct Step {
        int16_t delta;
        int repeat;
        int line;
        int scroll;
    } steps[] = {
        {+1, 9, 9, 0},  {+1, 1, 10, 1}, {+1, 1, 11, 2}, {-1, 1, 10, 2}, {-1, 8, 2, 2},
        {-1, 1, 1, 1},  {-1, 1, 0, 0},  {-1, 1, 41, 32}, {-1, 9, 32, 32}, {-1, 1, 31, 31},
        {+1, 10, 41, 32}, {+1, 1, 0, 0},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.repeat; ++i)
            menuAdjust(s.delta);
        EXPECT_EQ(menuState().selected, menuState().items[s.line]) << "line " << s.line;
        EXPECT_EQ(menuState().scroll, s.scroll) << "line " << s.line;
    }
}

TEST_F(Menu, EditingStepsOneUnitWithinTheRange)
{
    // The sign of the delta counts, not its size: 2 with +7 becomes 3. The result is then limited
    // to the range of the item, so a language of 9 with -1 is 8 and ends at 4, and 100 with -1
    // ends at 64. 32767 with +1 has to give 15, so the sum must not wrap at 16 bits.
    struct Case {
        uint8_t id;
        int16_t start;
        int16_t delta;
        int16_t expected;
    } cases[] = {
        {2, 3, +1, 4},     {2, 4, +1, 4},      {2, 0, -1, 0},       // Language
        {10, 5, +1, 5},    {10, 0, -1, 0},     {10, 2, +7, 3},      // Audioproc
        {14, 12, +1, 12},  {14, 0, -1, 0},                          // Input 3
        {19, 4, +1, 4},    {20, 3, +1, 3},     {21, 2, +1, 2},      // Tuner IC, Band, Scan step
        {22, 1, +1, 1},    {23, 2, +1, 2},     {23, 0, -1, 0},      // Deemphasys, Control mode
        {27, 15, +1, 15},  {27, 0, -1, 0},     {27, 7, 0, 7},       // tuner Volume
        {28, 2, +1, 2},    {28, 1, -1, 0},                          // Display mode
        {29, 32, +1, 32},  {29, 1, -1, 1},     {30, 31, +1, 32},    // brightness
        {32, 64, +1, 64},  {32, -64, -1, -64}, {32, 0, -1, -1},     // Encoder resolution
        // Stored values outside the range: the first step lands inside it.
        {2, 9, +1, 4},     {2, 9, -1, 4},      {15, 40, -1, 12},    {19, 7, -1, 4},
        {10, -3, +1, 0},   {29, 0, +1, 1},     {32, 100, -1, 64},   {27, 32767, +1, 15},
    };
    for (const Case& c : cases) {
        edit(c.id);
        menuState().editValue = c.start;
        menuAdjust(c.delta);
        EXPECT_EQ(menuState().editValue, c.expected)
            << "item " << int(c.id) << " from " << c.start << " by " << c.delta;
        menuState().editing = 0;
    }
}

TEST_F(Menu, AudioprocStopsAtTestAndNo)
{
    audioState().data.processor = AudioProcessor::Test;
    edit(10);
    EXPECT_STREQ(menuValueText(10), "TEST");
    menuAdjust(+1);
    EXPECT_STREQ(menuValueText(10), "TEST");
    // Five steps lead from TEST, 5, to No, 0; the sixth shows that the value stops there.
    for (int i = 0; i < 6; ++i)
        menuAdjust(-1);
    EXPECT_STREQ(menuValueText(10), "No");
    EXPECT_EQ(audioState().data.processor, AudioProcessor::Test) << "nothing applied before OK";
}

TEST_F(Menu, BoolEditToggles)
{
    tunerState().settings.rds = true;
    edit(25);
    EXPECT_EQ(menuState().editValue, 1);
    menuAdjust(0);
    EXPECT_EQ(menuState().editValue, 1) << "a zero step does not toggle";
    menuAdjust(+1);
    EXPECT_EQ(menuState().editValue, 0);
    EXPECT_STREQ(menuValueText(25), "OFF");
    menuAdjust(-1);
    EXPECT_EQ(menuState().editValue, 1);
    // A value of 5 counts as on, so the next step gives 0 and not 6 or 4.
    menuState().editValue = 5;
    EXPECT_STREQ(menuValueText(25), "ON") << "any non-zero value is on";
    menuAdjust(+1);
    EXPECT_EQ(menuState().editValue, 0);
}

TEST_F(Menu, ConfirmAppliesTheValueAndStoresIt)
{
    // The item, the store entry it writes and the value to confirm. Items 11 to 18 map to eight
    // input kinds and 33 to 73 to 41 remote codes, so the first and last of both runs are checked.
    struct Case {
        uint8_t id;
        uint16_t param;
        int16_t value;
    } cases[] = {
        {2, ParamId::Language, 3},
        {3, ParamId::MuteStbyPins, 0},
        {10, ParamId::AudioProc, 2},
        {11, ParamId::InputKind0, 7},
        {18, ParamId::InputKind0 + 7, 12},
        {19, ParamId::TunerChip, 1},
        {20, ParamId::TunerBand, 2},
        {21, ParamId::TunerStep, 0},
        {22, ParamId::TunerDeemphasis, 1},
        {23, ParamId::TunerMode, 2},
        {24, ParamId::TunerForceMono, 1},
        {25, ParamId::TunerRds, 0},
        {26, ParamId::TunerBassBoost, 1},
        {27, ParamId::TunerVolume, 9},
        {28, ParamId::SpectrumMode, 2},
        {29, ParamId::BrightnessStandby, 7},
        {30, ParamId::BrightnessWork, 20},
        {31, ParamId::DisplayRotate, 1},
        {32, ParamId::EncoderResolution, -8},
        {33, ParamId::RemoteCode0, 0x1234},
        {73, ParamId::RemoteCode40, -2},
    };
    for (const Case& c : cases) {
        edit(c.id);
        menuState().editValue = c.value;
        fake::writes().clear();
        menuSelect(c.id);
        EXPECT_EQ(menuState().editing, 0);
        ASSERT_FALSE(fake::writes().empty()) << "item " << int(c.id);
        // The store holds 16 bits without a sign: -8 is written as 0xFFF8, and menuValue must
        // still give -8.
        EXPECT_EQ(fake::writes().back(), std::make_pair(c.param, static_cast<uint16_t>(c.value)))
            << "item " << int(c.id);
        EXPECT_EQ(menuValue(c.id), c.value) << "item " << int(c.id) << " reads back";
    }
    EXPECT_EQ(textLanguage(), 3);
    EXPECT_EQ(audioState().data.inputKind[0], 7);
    EXPECT_EQ(audioState().data.inputKind[7], 12);
    EXPECT_EQ(tunerState().settings.volume, 9);
    EXPECT_EQ(spectrumData().mode, SpectrumMode::Waterfall);
    EXPECT_EQ(encoderResolution(), -8);
    EXPECT_TRUE(gfxRotate());
}

TEST_F(Menu, SubmenuAndUpMenuShowNoValue)
{
    EXPECT_STREQ(menuValueText(0), "");
    for (uint8_t id : {1, 4, 5, 6, 7, 8, 9})
        EXPECT_STREQ(menuValueText(id), ">");
    EXPECT_STREQ(menuItemName(0), "Up menu");
    EXPECT_STREQ(menuItemName(32), "Encoder resolution");
    EXPECT_STREQ(menuItemName(73), "Timer");
}

TEST_F(Menu, ValuesShowAsTheirTexts)
{
    tunerState().settings.band = 3;
    tunerState().settings.deemphasis = 1;
    tunerState().settings.volume = 7;
    audioState().data.inputKind[2] = InputKind::Mixer;
    // Numbers are padded on the left to five characters, so -12 gets two spaces and 7 gets four.
    setEncoderResolution(-12);
    // The language item shows the name of the current language, so Ukrainian is set for this one
    // check and English again for the texts below.
    textSetLanguage(Language::Ukrainian);
    EXPECT_STREQ(menuValueText(2), "Українська");
    textSetLanguage(Language::English);
    EXPECT_STREQ(menuValueText(13), "Mixer");
    EXPECT_STREQ(menuValueText(20), "East Europe FM");
    EXPECT_STREQ(menuValueText(22), "75us");
    EXPECT_STREQ(menuValueText(27), "    7");
    EXPECT_STREQ(menuValueText(32), "  -12");
    EXPECT_STREQ(menuValueText(30), "   32");
    EXPECT_STREQ(menuValueText(31), "OFF");
    EXPECT_STREQ(menuValueText(33), "--") << "no learned code";
}

TEST_F(Menu, ConfirmingRotateTurnsThePictureAndClearsTheArea)
{
    edit(31);
    menuAdjust(+1);
    // A mark on the screen that has to vanish: its pixel must have the background colour once the
    // confirm has cleared the area.
    gfxFillRect(100, 100, 10, 10, 0xF800);
    menuSelect(31);
    EXPECT_TRUE(gfxRotate());
    EXPECT_EQ(fake::pixel(105, 105), colorScheme()->color[Colour::Background]);
}

TEST_F(Menu, BrightnessIsPreviewedWhileEditedAndWorkLevelReturns)
{
    setBrightness(0, 3);
    setBrightness(1, 20);
    ASSERT_EQ(fake::brightness(), 20);

    edit(29);
    EXPECT_EQ(fake::brightness(), 3) << "stand-by level shown when the edit starts";
    menuAdjust(+1);
    EXPECT_EQ(fake::brightness(), 4);
    menuAdjust(+1);
    EXPECT_EQ(fake::brightness(), 5);
    EXPECT_EQ(getBrightness(0), 3) << "not applied before OK";
    menuSelect(29);
    EXPECT_EQ(getBrightness(0), 5);
    EXPECT_EQ(fake::brightness(), 20) << "back to the work level";
    EXPECT_EQ(fake::store()[ParamId::BrightnessStandby], 5);

    // For the work level, the previewed value and the level returned to are the same, so after OK
    // the panel stays at 19.
    edit(30);
    EXPECT_EQ(fake::brightness(), 20);
    menuAdjust(-1);
    EXPECT_EQ(fake::brightness(), 19);
    menuSelect(30);
    EXPECT_EQ(getBrightness(1), 19);
    EXPECT_EQ(fake::brightness(), 19);
    EXPECT_EQ(fake::store()[ParamId::BrightnessWork], 19);
}

TEST_F(Menu, AbandonedBrightnessEditReturnsToTheWorkLevel)
{
    setBrightness(0, 3);
    setBrightness(1, 20);
    edit(29);
    menuAdjust(+1);
    ASSERT_EQ(fake::brightness(), 4);
    // The previewed 4 is on the panel by now, so ending the edit must also send the work level
    // again; assigning 0 to the editing flag would not do that.
    menuAbandonEdit();
    EXPECT_FALSE(menuState().editing);
    EXPECT_EQ(fake::brightness(), 20);
    EXPECT_EQ(getBrightness(0), 3);
    EXPECT_EQ(fake::store().count(ParamId::BrightnessStandby), 0u);
}

TEST_F(Menu, AbandonedEditShowsTheOldValueAndStoresNothing)
{
    tunerState().settings.volume = 10;
    edit(27);
    menuAdjust(-1);
    EXPECT_STREQ(menuValueText(27), "    9");
    // editValue is left at 9; with editing at 0 the text comes from the tuner settings again.
    menuState().editing = 0;  // Back while editing
    EXPECT_STREQ(menuValueText(27), "   10");
    EXPECT_TRUE(fake::writes().empty());
    EXPECT_EQ(tunerState().settings.volume, 10);
}

TEST_F(Menu, ReopeningWithLanguageStillSelected)
{
    // Left in "Audio": the list is rebuilt.
    focus(4);
    menuSelect(menuSelectTarget());
    menuAdjust(+3);
    // The selection is in another list, so this id opens the top list and starts no edit.
    menuSelect(2);
    EXPECT_EQ(menuState().parent, 1);
    EXPECT_EQ(menuState().selected, 2);
    EXPECT_EQ(menuState().editing, 0);
    EXPECT_EQ(menuState().scroll, 0);

    // Left with Language selected: the toggle starts an edit the screen manager cancels.
    menuSelect(2);
    EXPECT_EQ(menuState().editing, 1);
    EXPECT_TRUE(fake::writes().empty());
    menuState().editing = 0;

    // Left by Stby while editing the language: the toggle confirms it.
    menuSelect(2);
    menuAdjust(+1);
    menuAdjust(+1);
    menuSelect(2);
    EXPECT_EQ(menuState().editing, 0);
    EXPECT_EQ(textLanguage(), Language::Russian);
    ASSERT_EQ(fake::writes().size(), 1u);
    EXPECT_EQ(fake::writes()[0], std::make_pair(uint16_t(ParamId::Language), uint16_t(2)));
}

TEST_F(Menu, PinsShowOnAndConfirmingOffStoresIt)
{
    // No controllerStart has run here, so the option has not been read from the store and is on;
    // the next test shows that a start with an empty store turns it off.
    EXPECT_EQ(menuValue(3), 1);
    EXPECT_STREQ(menuValueText(3), "ON");
    edit(3);
    menuAdjust(+1);
    EXPECT_STREQ(menuValueText(3), "OFF");
    menuSelect(3);
    ASSERT_EQ(fake::writes().size(), 1u);
    EXPECT_EQ(fake::writes()[0], std::make_pair(uint16_t(ParamId::MuteStbyPins), uint16_t(0)));
}

// The option lives in the store (ParamId 69): a start takes it, so what was confirmed is
// what the menu shows after a restart. Nothing stored reads as the factory default, OFF.
TEST_F(Menu, PinsShowTheStoredOptionAfterAStart)
{
    const struct {
        bool stored;
        uint16_t value;
        const char* shown;
    } cases[] = {{false, 0, "OFF"}, {true, 0, "OFF"}, {true, 1, "ON"}, {true, 0x8001, "ON"}};
    for (const auto& c : cases) {
        fake::resetAll();
        if (c.stored)
            fake::store()[ParamId::MuteStbyPins] = c.value;
        controllerStart();
        EXPECT_STREQ(menuValueText(3), c.shown) << "stored " << c.stored << " " << c.value;
    }

    // Confirm OFF from ON, then restart on the same store.
    fake::resetAll();
    fake::store()[ParamId::MuteStbyPins] = 1;
    controllerStart();
    edit(3);
    menuAdjust(+1);
    menuSelect(3);
    EXPECT_EQ(fake::store()[ParamId::MuteStbyPins], 0);
    // controllerReset leaves the fake store as it is, so the second start reads the 0 that was
    // confirmed. The resetAll used above would not do for this.
    controllerReset();
    controllerStart();
    EXPECT_EQ(menuValue(3), 0);
    EXPECT_STREQ(menuValueText(3), "OFF");
    edit(3);  // and editing starts from the stored value
    EXPECT_EQ(menuState().editValue, 0);
}

// A receiver under the control of the test: read hands out a copy of frame and notes the consume
// argument, match recognises nothing. The members are static because a RemoteReceiver is filled
// with plain functions, which have no object to keep state in.
struct FakeReceiver {
    static RemoteFrame frame;
    static int reads;
    static int lastConsume;
    static void read(RemoteFrame* out, uint8_t consume)
    {
        *out = frame;
        ++reads;
        lastConsume = consume;
    }
    static uint16_t match(const RemoteFrame*) { return RemoteNoMatch; }
};
RemoteFrame FakeReceiver::frame;
int FakeReceiver::reads;
int FakeReceiver::lastConsume;

TEST_F(Menu, RemoteCodeIsLearnedFromTheReceiver)
{
    static const RemoteReceiver receiver = {FakeReceiver::read, FakeReceiver::match};
    remoteAttach(&receiver);
    FakeReceiver::frame = {};
    FakeReceiver::frame.address = 0x12;
    FakeReceiver::frame.command = 0x34;
    FakeReceiver::frame.ready = 1;

    EXPECT_STREQ(menuValueText(35), "--");
    edit(35);
    // For a remote code the step reads the receiver instead of counting, and a step of 0 does so
    // too. The code has the address in the high byte and the command in the low one: 0x12 and 0x34
    // give 0x1234.
    menuAdjust(0);
    EXPECT_EQ(FakeReceiver::lastConsume, 0) << "learning leaves the frame to the decoder";
    EXPECT_EQ(menuState().editValue, 0x1234);
    EXPECT_STREQ(menuValueText(35), "1234");

    // The address is shifted as 16 bits: its high byte falls off.
    FakeReceiver::frame.address = -1;
    // As 16 bits -1 is 0xFFFF; shifted by 8 it is 0xFF00, and with 0xAB it becomes 0xFFAB, a
    // negative int16_t.
    FakeReceiver::frame.command = 0xAB;
    menuAdjust(+1);
    EXPECT_EQ(menuState().editValue, static_cast<int16_t>(0xFFAB));
    EXPECT_STREQ(menuValueText(35), "FFAB");
    menuSelect(35);
    ASSERT_FALSE(fake::writes().empty());
    EXPECT_EQ(fake::writes().back(), std::make_pair(uint16_t(ParamId::RemoteCode0 + 2), uint16_t(0xFFAB)));
    EXPECT_STREQ(menuValueText(35), "FFAB");
    remoteAttach(nullptr);
}

TEST_F(Menu, StoredValuesOutsideTheirListsShowAsNumbers)
{
    // Values with no entry in their text list must come out as the padded number; using 9 or -3 as
    // an index would reach beyond the list.
    fake::store()[ParamId::Language] = 9;
    textLoadLanguage();
    audioState().data.inputKind[0] = 40;
    audioState().data.processor = -3;
    tunerState().settings.chip = 7;
    tunerState().settings.mode = -1;
    spectrumData().mode = 3;
    struct Case {
        uint8_t id;
        const char* text;
    } cases[] = {
        {2, "    9"}, {11, "   40"}, {10, "   -3"}, {19, "    7"}, {23, "   -1"}, {28, "    3"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(menuValueText(c.id), c.text) << "item " << int(c.id);
    EXPECT_STREQ(menuItemName(2), "Language") << "the texts fall back to English";

    edit(2);
    EXPECT_EQ(menuState().editValue, 9) << "the edit starts from the stored value";
    // 9 + 1 is limited to 4, the last language, so the first step leads back to a value with a
    // name.
    menuAdjust(+1);
    EXPECT_STREQ(menuValueText(2), "Українська");
}

TEST_F(Menu, IdsBeyondTheTableAreIgnored)
{
    menuSelect(2);
    menuAdjust(+2);
    const MenuState before = menuState();
    // The table ends at 73: 74 is the first id past it and 255 the largest a uint8_t can hold.
    for (int id : {74, 100, 200, 255}) {
        uint8_t bad = static_cast<uint8_t>(id);
        EXPECT_STREQ(menuItemName(bad), "");
        EXPECT_STREQ(menuValueText(bad), "");
        EXPECT_EQ(menuValue(bad), 0);
        menuSelect(bad);
        EXPECT_EQ(menuState().parent, before.parent);
        EXPECT_EQ(menuState().selected, before.selected);
        EXPECT_EQ(menuState().itemCount, before.itemCount);
        EXPECT_EQ(menuState().editing, 0);
    }
}

TEST_F(Menu, StepOnAnEmptyListDoesNothing)
{
    // The fixture opens no list, so there is no last line to wrap to and no item to select; a step
    // must leave both numbers at 0.
    ASSERT_EQ(menuState().itemCount, 0);
    menuAdjust(+1);
    menuAdjust(-1);
    EXPECT_EQ(menuState().selected, 0);
    EXPECT_EQ(menuState().scroll, 0);
}

TEST(MenuTable, TreeAndStoredParams)
{
    int children[MenuItemCount] = {};
    for (int id = 1; id < MenuItemCount; ++id) {
        const MenuItem& item = MenuItems[id];
        ASSERT_GE(item.parent, 0);
        // A parent below its child rules out loops: going up from an item ends at 0. The two
        // ASSERTs also stop the test before a bad parent is used as an index.
        ASSERT_LT(item.parent, id) << "item " << id;
        EXPECT_EQ(MenuItems[item.parent].kind, MenuItemKind::Submenu) << "item " << id;
        ++children[item.parent];
        if (item.kind == MenuItemKind::Submenu)
            EXPECT_EQ(item.param, 0) << "item " << id;
        else
            EXPECT_NE(item.param, 0) << "item " << id;
    }
    EXPECT_EQ(children[1], 8);
    EXPECT_EQ(children[9], 41);
    for (int id = 33; id <= 73; ++id) {
        EXPECT_EQ(MenuItems[id].kind, MenuItemKind::RemoteCode);
        EXPECT_EQ(MenuItems[id].param, ParamId::RemoteCode0 + id - 33);
    }
    const MenuItemKind kinds[33] = {
        MenuItemKind::Submenu, MenuItemKind::Submenu, MenuItemKind::Enum,   MenuItemKind::Bool,
        MenuItemKind::Submenu, MenuItemKind::Submenu, MenuItemKind::Submenu, MenuItemKind::Submenu,
        MenuItemKind::Submenu, MenuItemKind::Submenu, MenuItemKind::Enum,   MenuItemKind::Enum,
        MenuItemKind::Enum,    MenuItemKind::Enum,    MenuItemKind::Enum,   MenuItemKind::Enum,
        MenuItemKind::Enum,    MenuItemKind::Enum,    MenuItemKind::Enum,   MenuItemKind::Enum,
        MenuItemKind::Enum,    MenuItemKind::Enum,    MenuItemKind::Enum,   MenuItemKind::Enum,
        MenuItemKind::Bool,    MenuItemKind::Bool,    MenuItemKind::Bool,   MenuItemKind::Number,
        MenuItemKind::Enum,    MenuItemKind::Number,  MenuItemKind::Number, MenuItemKind::Bool,
        MenuItemKind::Number,
    };
    for (int id = 0; id < 33; ++id)
        EXPECT_EQ(MenuItems[id].kind, kinds[id]) << "item " << id;
}

}  // namespace
