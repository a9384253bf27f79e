// Command decoding: one command per frame from the mailbox, the buttons, the
// encoder, the remote and the countdowns, rewritten for the current view.
#include "core/commands.h"
#include "core/dispatch.h"
#include "core/hwhooks.h"
#include "core/input.h"
#include "core/remote.h"
#include "models/audio.h"
#include "models/clock.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"

namespace {

// Nothing has been decoded when the first frame dispatches, so this start value is what makes that
// frame enter stand-by.
constexpr Command FirstCommand = {CommandKind::Standby, 1};
Command command = FirstCommand;
PendingCommand pending = {0, 0};
// The index matched last, kept while frames of the same key go on arriving; remoteStep() compares
// against it to tell a new key from a held one.
uint16_t lastRemote = RemoteNoMatch;

constexpr uint8_t NoViewParam = 0xFF;

// Short presses by button bit 0..7.
const Command ShortPress[] = {
    {CommandKind::Standby, 2},            // "Stby"
    {CommandKind::InputNext, -1},         // "In"
    {CommandKind::Nav, NavKey::Back},     // "Back"
    {CommandKind::Nav, NavKey::Prev},     // "<<"
    {CommandKind::Nav, NavKey::Next},     // ">>"
    {CommandKind::Nav, NavKey::Ok},       // "..."
    {CommandKind::Step, -1},              // encoder line A
    {CommandKind::Step, 1},               // encoder line B
};
static_assert(sizeof(ShortPress) / sizeof(ShortPress[0]) == ButtonBitCount, "a row for every button bit");

// The command a remote function stands for, still to be adapted to the view by stageTwo(). A value
// of 2 with Standby or Mute means toggle and is resolved there to 0 or 1.
struct RemoteRow {
    CommandKind kind;
    int16_t value;
    uint8_t viewParam;  // tone keys: the parameter shown; NoViewParam otherwise
};

// Remote functions by index 0..40.
const RemoteRow RemoteKeys[] = {
    {CommandKind::Standby, 2, NoViewParam},      // Switch standby
    {CommandKind::Mute, 2, NoViewParam},         // Mute
    {CommandKind::Step, 1, NoViewParam},         // Volume up
    {CommandKind::Step, -1, NoViewParam},        // Volume down
    {CommandKind::ParamNext, 4, NoViewParam},    // Menu
    {CommandKind::Channel, 1, NoViewParam},      // Next chan
    {CommandKind::Channel, -1, NoViewParam},     // Prev chan
    {CommandKind::Digit, 0, NoViewParam},        // Digit 0
    {CommandKind::Digit, 1, NoViewParam},
    {CommandKind::Digit, 2, NoViewParam},
    {CommandKind::Digit, 3, NoViewParam},
    {CommandKind::Digit, 4, NoViewParam},
    {CommandKind::Digit, 5, NoViewParam},
    {CommandKind::Digit, 6, NoViewParam},
    {CommandKind::Digit, 7, NoViewParam},
    {CommandKind::Digit, 8, NoViewParam},
    {CommandKind::Digit, 9, NoViewParam},        // Digit 9
    {CommandKind::InputNext, -1, NoViewParam},   // Next input
    {CommandKind::Nav, NavKey::Ok, NoViewParam},     // OK
    {CommandKind::Nav, NavKey::Back, NoViewParam},   // Back
    {CommandKind::Nav, NavKey::Right, NoViewParam},  // Right
    {CommandKind::Nav, NavKey::Up, NoViewParam},     // Up
    {CommandKind::Nav, NavKey::Left, NoViewParam},   // Left
    {CommandKind::Nav, NavKey::Down, NoViewParam},   // Down
    {CommandKind::Step, 1, AudioParamIndex::Bass},     // Bass up
    {CommandKind::Step, -1, AudioParamIndex::Bass},    // Bass down
    {CommandKind::Step, 1, AudioParamIndex::Middle},   // Middle up
    {CommandKind::Step, -1, AudioParamIndex::Middle},  // Middle down
    {CommandKind::Step, 1, AudioParamIndex::Treble},   // Treble up
    {CommandKind::Step, -1, AudioParamIndex::Treble},  // Treble down
    {CommandKind::Loudness, 2, NoViewParam},     // Loudness
    {CommandKind::Surround, 2, NoViewParam},     // Surround
    {CommandKind::Effect3D, 2, NoViewParam},     // 3D-effect
    {CommandKind::ToneBypass, 2, NoViewParam},   // Bypass tone
    {CommandKind::TimeCursor, 0, NoViewParam},   // Time
    {CommandKind::PcKey, PcKey::Stop, NoViewParam},         // Stop
    {CommandKind::PcKey, PcKey::Play, NoViewParam},         // Play
    {CommandKind::PcKey, PcKey::Pause, NoViewParam},        // Pause
    {CommandKind::PcKey, PcKey::Rewind, NoViewParam},       // Rewind
    {CommandKind::PcKey, PcKey::FastForward, NoViewParam},  // Flash forward
    {CommandKind::SleepTimer, 0, NoViewParam},   // Timer
};
static_assert(sizeof(RemoteKeys) / sizeof(RemoteKeys[0]) == RemoteFunction::Count, "a row for every remote function");
static_assert(RemoteFunction::Down - RemoteFunction::Ok == NavKey::Down - NavKey::Ok, "the remote's arrows in order");

// MenuSelect values in the menu column of the navigation table.
constexpr int16_t MenuTarget = -1;  // menuSelectTarget()
// nav() replaces both markers before the command is dispatched; dispatch casts the value to
// uint8_t and would take a marker for a menu number.
constexpr int16_t MenuBack = -2;    // abandon the edit, go up, or stand-by

struct NavRow {
    int16_t key;  // NavKey
    Command menu;
    Command nameEdit;
    Command time;   // Nav: stays Nav
    Command other;
};

// clang-format off
const NavRow NavKeys[] = {
    {NavKey::Next, {CommandKind::MenuAdjust, 1}, {CommandKind::NameCharAdd, NavKey::Next},
     {CommandKind::TimeCursor, 1}, {CommandKind::Channel, 1}},
    {NavKey::Prev, {CommandKind::MenuAdjust, -1}, {CommandKind::NameCharDelete, NavKey::Prev},
     {CommandKind::TimeCursor, -1}, {CommandKind::Channel, -1}},
    {NavKey::Ok, {CommandKind::MenuSelect, MenuTarget}, {CommandKind::NameSave, NavKey::Ok},
     {CommandKind::Nav, NavKey::Ok}, {CommandKind::ParamNext, NavKey::Ok}},
    {NavKey::Back, {CommandKind::MenuSelect, MenuBack}, {CommandKind::NameCancel, NavKey::Back},
     {CommandKind::Nav, NavKey::Back}, {CommandKind::ViewTimeout, 0}},
    {NavKey::Right, {CommandKind::MenuSelect, MenuTarget}, {CommandKind::NameCharAdd, NavKey::Right},
     {CommandKind::TimeCursor, 1}, {CommandKind::PcKey, PcKey::FastForward}},
    {NavKey::Up, {CommandKind::MenuAdjust, -1}, {CommandKind::Step, -1},
     {CommandKind::Nav, NavKey::Up}, {CommandKind::Channel, 1}},
    {NavKey::Left, {CommandKind::MenuSelect, MenuBack}, {CommandKind::NameCharDelete, NavKey::Left},
     {CommandKind::TimeCursor, -1}, {CommandKind::PcKey, PcKey::Rewind}},
    {NavKey::Down, {CommandKind::MenuAdjust, 1}, {CommandKind::Step, 1},
     {CommandKind::Nav, NavKey::Down}, {CommandKind::Channel, -1}},
};
// clang-format on
static_assert(sizeof(NavKeys) / sizeof(NavKeys[0]) == 8, "a row for every NavKey");

void set(CommandKind kind, int16_t value)
{
    command.kind = kind;
    command.value = value;
}

// Bit number of a mask with exactly one bit set, or -1.
int singleBit(int mask)
{
    for (int bit = 0; bit < 8; ++bit)
        if (mask == (1 << bit))
            return bit;
    return -1;
}

// Tells which held keys repeat quickly; the rest repeat once a second at most. A held Up key is
// quick in the Input view but slow in the Tuner view, where Left and Right are quick instead.
bool autoRepeats(uint16_t index, ViewMode view)
{
    if (index == RemoteFunction::VolumeUp || index == RemoteFunction::VolumeDown)
        return true;
    if (index == RemoteFunction::Up || index == RemoteFunction::Down)
        return view == ViewMode::Input || view == ViewMode::AudioParam;
    if (index == RemoteFunction::Right || index == RemoteFunction::Left)
        return view == ViewMode::Tuner;
    return false;
}

// Sets a RemoteKey command and returns true when a key is new or due to repeat. A false return
// lets stageOne() go on to the countdowns, so a held key between repeats does not block them.
bool remoteStep()
{
    RemoteFrame frame;
    readRemoteFrame(&frame, 1);
    if (frame.ready) {
        // Each received frame puts the release off by another 200 ms; the key counts as held until
        // no frame has come for that long.
        countdownSet(CountdownId::RemoteRelease, 200);
        uint16_t index = matchRemoteCode(&frame);
        if (index != lastRemote) {
            set(CommandKind::RemoteKey, static_cast<int16_t>(index));
            countdownSet(CountdownId::RemoteRepeat, 1000);
            lastRemote = index;
            return true;
        }
        if (autoRepeats(index, getView())) {
            // The countdown starts at 1000, so a held key waits about 501 ms for its first quick
            // repeat. It is not restarted here, so from then on each received frame of the key
            // gives a command.
            if (countdownGet(CountdownId::RemoteRepeat) <= 499) {
                set(CommandKind::RemoteKey, static_cast<int16_t>(index));
                return true;
            }
        } else if (countdownGet(CountdownId::RemoteRepeat) == 0) {
            set(CommandKind::RemoteKey, static_cast<int16_t>(index));
            countdownSet(CountdownId::RemoteRepeat, 1000);
            return true;
        }
        return false;
    }
    if (countdownGet(CountdownId::RemoteRelease) == 0) {
        // -1 stops the countdown, so this runs once per release. Forgetting the key makes a second
        // press of it count as new.
        countdownSet(CountdownId::RemoteRelease, -1);
        countdownSet(CountdownId::RemoteRepeat, 0);
        lastRemote = RemoteNoMatch;
    }
    return false;
}

// Picks one source per frame, in falling priority: mailbox, long press, short press, encoder,
// remote, countdowns. Once a source gives a command, those after it are not asked until a later
// frame.
void stageOne()
{
    PendingCommand taken = pending;
    // Emptied at once so that a post is decoded a single time. A posted command still goes through
    // stageTwo() and is filtered and rewritten for the view like the others.
    pending.kind = 0;
    pending.value = 0;
    if (taken.kind != 0) {
        set(static_cast<CommandKind>(taken.kind), taken.value);
        return;
    }
    set(CommandKind::None, 0);

    uint16_t event = takeButtonEvent();
    // Long presses are in the high byte, short ones in the low byte: 0x0400 gives BtnLong with
    // mask 4, 0x0004 gives BtnShort with mask 4. If both are set, the long press wins.
    if (event >> 8) {
        set(CommandKind::BtnLong, static_cast<int16_t>(event >> 8));
        return;
    }
    if (event & 0xFF) {
        set(CommandKind::BtnShort, static_cast<int16_t>(event & 0xFF));
        return;
    }

    int8_t steps = takeEncoderSteps();
    if (steps != 0) {
        set(CommandKind::Step, steps);
        return;
    }

    if (remoteStep())
        return;

    // A countdown gives its command as long as it reads 0, so carrying the command out has to
    // rearm or stop it: viewTimeout() sets a new timeout, powerReady() and enterStandby() set -1.
    // View is looked at first and holds back the other two while it reads 0.
    if (countdownGet(CountdownId::View) == 0)
        set(CommandKind::ViewTimeout, 0);
    else if (countdownGet(CountdownId::PowerSettle) == 0)
        set(CommandKind::PowerReady, 0);
    else if (countdownGet(CountdownId::Sleep) == 0)
        set(CommandKind::Standby, 1);
}

void shortPress()
{
    // Only a single button has a row: mask 0x08 is bit 3 and gives {Nav, Prev}, which nav() turns
    // into {Channel, -1} in the tuner view. With several bits set the command stays BtnShort,
    // which dispatch ignores.
    int bit = singleBit(command.value);
    if (bit >= 0)
        command = ShortPress[bit];
}

// Compares the whole mask, so two buttons held together, or a button without a case, stay BtnLong
// and do nothing. Where only the kind is changed the value still holds the mask, which dispatch
// does not read for those kinds.
void longPress()
{
    ViewMode view = getView();
    uint8_t inputKind = audioCurrentInputKind();
    switch (command.value) {
    case ButtonMask::In:
        set(CommandKind::TimeCursor, 0);
        break;
    case ButtonMask::Back:
        if (view == ViewMode::NameEdit)
            command.kind = CommandKind::StationDelete;
        else if (inputKind == InputKind::Tuner)
            command.kind = CommandKind::NameEditStart;
        break;
    case ButtonMask::Prev:
        set(CommandKind::Nav, NavKey::Prev);
        break;
    case ButtonMask::Next:
        set(CommandKind::Nav, NavKey::Next);
        break;
    case ButtonMask::More:
        if (view == ViewMode::Standby)
            set(CommandKind::MenuSelect, 2);
        else if (view == ViewMode::NameEdit)
            command.kind = CommandKind::ParamNext;
        break;
    case ButtonMask::EncoderA:
        set(CommandKind::Step, -1);
        break;
    case ButtonMask::EncoderB:
        set(CommandKind::Step, 1);
        break;
    default:
        break;
    }
}

void remoteKey()
{
    ViewMode view = getView();
    int16_t index = command.value;
    // During this menu edit every remote key, Standby included, becomes an adjustment of 0 and
    // loses its usual meaning.
    if (view == ViewMode::Menu && menuState().parent == 9 && menuState().editing) {
        set(CommandKind::MenuAdjust, 0);
        return;
    }
    if (view == ViewMode::Standby) {
        if (index == RemoteFunction::Menu)
            set(CommandKind::MenuSelect, 2);
        else if (index == RemoteFunction::Standby)
            set(CommandKind::Standby, 2);
        return;
    }
    if (index < 0 || index >= RemoteFunction::Count)
        return;
    const RemoteRow& row = RemoteKeys[index];
    if (row.viewParam != NoViewParam) {
        // The view is switched before stageTwo() reads it, so that step() sees AudioParam and
        // keeps the parameter chosen here. Bass up in the spectrum view thus becomes {ParamAdjust,
        // 1} on Bass; without the switch, step() would choose Volume.
        setView(ViewMode::AudioParam);
        dispatchState().pendingViewParam = row.viewParam;
    }
    set(row.kind, row.value);
}

// Kinds that a view does not accept become None in stageTwo(). ViewTimeout is on neither list, so
// the view countdown does not end stand-by or the menu.
bool inFilter(ViewMode view, CommandKind kind)
{
    if (view == ViewMode::Standby)
        return kind == CommandKind::RemoteKey || kind == CommandKind::Standby ||
               kind == CommandKind::MenuSelect;
    if (view == ViewMode::Menu)
        return kind == CommandKind::Step || kind == CommandKind::Standby || kind == CommandKind::Nav ||
               kind == CommandKind::MenuSelect || kind == CommandKind::MenuAdjust;
    return true;
}

// While editing, only the edit is dropped: the command stays a Nav, which dispatch ignores, and
// the menu remains. Stand-by needs the value 1 here, because stageTwo() is already past the point
// where it resolves 2.
void menuBack()
{
    MenuState& menu = menuState();
    if (menu.editing)
        menuAbandonEdit();
    else if (menuAtTop())
        set(CommandKind::Standby, 1);
    else
        set(CommandKind::MenuSelect, menu.parent);
}

void nav(ViewMode view)
{
    const NavRow* row = nullptr;
    for (const NavRow& r : NavKeys)
        if (r.key == command.value)
            row = &r;
    if (!row)
        return;
    switch (view) {
    case ViewMode::Menu:
        if (row->menu.kind != CommandKind::MenuSelect)
            command = row->menu;
        else if (row->menu.value == MenuBack)
            menuBack();
        else
            set(CommandKind::MenuSelect, menuSelectTarget());
        break;
    case ViewMode::NameEdit:
        command = row->nameEdit;
        break;
    case ViewMode::Time:
        command = row->time;
        break;
    default:
        command = row->other;
        break;
    }
}

void step(ViewMode view)
{
    switch (view) {
    case ViewMode::Menu:
        command.kind = CommandKind::MenuAdjust;
        return;
    case ViewMode::NameEdit:
        command.kind = CommandKind::NameCharAdjust;
        return;
    case ViewMode::Time:
        // With no clock field selected, the step falls through to the audio parameter below.
        if (clockEditField() <= ClockField::Year) {
            command.kind = CommandKind::TimeAdjust;
            return;
        }
        break;
    default:
        break;
    }
    command.kind = CommandKind::ParamAdjust;
    setView(ViewMode::AudioParam);
    // What pendingViewParam means depends on the view; in the Input view it holds an input number,
    // which must not be taken for a parameter. Elsewhere it is left alone, so in the AudioParam
    // view the parameter shown is adjusted.
    if (view == ViewMode::Spectrum)
        dispatchState().pendingViewParam = AudioParamIndex::Volume;
    else if (view == ViewMode::Input)
        dispatchState().pendingViewParam = AudioParamIndex::Gain;
}

void stageTwo()
{
    switch (command.kind) {
    case CommandKind::BtnShort:
        shortPress();
        break;
    case CommandKind::BtnLong:
        longPress();
        break;
    case CommandKind::RemoteKey:
        remoteKey();
        break;
    default:
        break;
    }

    // Read only now, because remoteKey() may have switched the view.
    ViewMode view = getView();
    if (command.kind == CommandKind::ParamNext) {
        if (view == ViewMode::Menu) {
            set(CommandKind::Nav, NavKey::Ok);
        } else if (view == ViewMode::NameEdit) {
            command.kind = CommandKind::NameSave;
            return;
        }
    }
    // A value of 2 toggles: 0 if muted now, otherwise 1. Mute returns before inFilter() is asked,
    // so it needs its own check for stand-by and the menu.
    if (command.kind == CommandKind::Mute) {
        if (command.value == 2)
            command.value = audioState().data.mute ? 0 : 1;
        if (view == ViewMode::Standby || view == ViewMode::Menu)
            set(CommandKind::None, 0);
        return;
    }
    if (command.kind == CommandKind::Standby) {
        if (command.value == 2)
            command.value = view == ViewMode::Standby ? 0 : 1;
        return;
    }
    if (!inFilter(view, command.kind)) {
        set(CommandKind::None, 0);
        return;
    }
    // nav() has to run before step(): Up in the name editor becomes {Step, -1}, which step() then
    // turns into {NameCharAdjust, -1}.
    if (command.kind == CommandKind::Nav)
        nav(view);
    if (command.kind == CommandKind::Step)
        step(view);
}

}  // namespace

void decodeReset()
{
    command = FirstCommand;
    pending = {0, 0};
    lastRemote = RemoteNoMatch;
}

Command& currentCommand() { return command; }

const PendingCommand& pendingCommand() { return pending; }

void postCommand(uint8_t kind, int16_t value)
{
    pending.kind = kind;
    pending.value = value;
}

uint16_t lastRemoteIndex() { return lastRemote; }

void decodeCommand()
{
    stageOne();
    stageTwo();
}
