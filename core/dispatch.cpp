// Command dispatch: carries out the decoded command on the models, then shows
// the view that presents the result and starts its timeout.
#include "core/dispatch.h"

#include "core/commands.h"
#include "core/hwhooks.h"
#include "core/input.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/audio.h"
#include "models/clock.h"
#include "models/nameedit.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"

namespace {

constexpr DispatchState PowerOn = {static_cast<uint8_t>(ViewMode::Standby), 0, 0,
                                   static_cast<uint8_t>(ViewMode::Tuner)};
// Lives on between frames: a command that does not call show() keeps the view chosen last. What
// pendingViewParam means depends on that view: a parameter index, an input number or the menu's
// parent.
DispatchState state = PowerOn;

// Sleep-timer steps in minutes.
const int32_t SleepSteps[] = {2, 5, 10, 20, 40, 60, 90, 120, 180, 240};
static_assert(sizeof(SleepSteps) / sizeof(SleepSteps[0]) == 10, "ten steps, 2 to 240 minutes");

// Only records the choice; dispatchCommand() applies it at its end, so the last call made for a
// command wins.
void show(ViewMode view, int16_t timeout)
{
    state.pendingView = static_cast<uint8_t>(view);
    state.pendingTimeout = timeout;
}

void viewTimeout(ViewMode e)
{
    clockSetEditField(ClockField::None);
    // enterStandby() passes Standby as e, which makes the result stand-by rather than the default
    // view.
    bool stays = e == ViewMode::Standby || e == ViewMode::Menu;
    show(stays ? ViewMode::Standby : defaultView(), 1000);
    state.pendingViewParam = 0;
}

void leaveStandby()
{
    audioInit();
    tunerInit();
    standbyOutput(1);
    // When this runs out, decoding gives PowerReady and powerReady() does the rest of the start.
    // At 500 ms it ends before the Time view's 800 ms.
    countdownSet(CountdownId::PowerSettle, 500);
    show(ViewMode::Time, 800);
}

// Audio and tuner are each muted before they are powered off, and the stand-by output goes to 0
// only after both.
void enterStandby()
{
    saveWorkBrightness();
    audioSetMute(true);
    audioSetPower(false);
    tunerSetMute(true);
    tunerSetPower(false);
    standbyEnterHook();
    standbyOutput(0);
    // Stops the sleep timer; if its end is what led here, it reads 0 and would give Standby again.
    countdownSet(CountdownId::Sleep, -1);
    viewTimeout(ViewMode::Standby);
}

void powerReady()
{
    // Stopped here, since a countdown left at 0 would be decoded as PowerReady again.
    countdownSet(CountdownId::PowerSettle, -1);
    powerReadyHook();
    tunerInitChip();
    tunerSetPower(true);
    const TunerSettings& tuner = tunerState().settings;
    tunerSetVolume(static_cast<int8_t>(tuner.volume));
    tunerSetMute(false);
    tunerSetFreq(tuner.freq);
    audioInitProcessor();
    audioSetPower(true);
}

// The next parameter after the shown one that the processor has, else volume.
uint8_t nextParam(ViewMode e)
{
    if (e != ViewMode::AudioParam)
        return 0;
    const AudioData& audio = audioState().data;
    // With parameter 1 shown and no range for 2, the search goes on to 3; past the last one it
    // falls back to 0.
    for (int p = state.pendingViewParam + 1; p < AudioParamIndex::Count; ++p)
        if (audio.params[p].range)
            return static_cast<uint8_t>(p);
    return 0;
}

uint8_t nextInput(ViewMode e)
{
    const AudioData& audio = audioState().data;
    // The first press only shows the current input; a further press while it is shown moves on.
    // With 3 inputs, 2 is followed by 0.
    if (e != ViewMode::Input)
        return audio.currentInput;
    int n = state.pendingViewParam + 1;
    if (n >= audio.inputCount)
        n = 0;
    audioSetInput(static_cast<uint8_t>(n));
    return static_cast<uint8_t>(n);
}

void sleepTimerStep()
{
    int32_t t = countdownGet(CountdownId::Sleep);
    for (int32_t m : SleepSteps) {
        // The extra 999 ms let a quick second press move on. From off (-1) the first press sets
        // 120999; while at least 120000 is left the next one picks 5 minutes, 300999, but a full
        // second later it sets 2 minutes again. Past the 240-minute step the timer is switched
        // off.
        if (t < m * 60000) {
            countdownSet(CountdownId::Sleep, m * 60000 + 999);
            return;
        }
    }
    countdownSet(CountdownId::Sleep, -1);
}

// With an input kind other than these two nothing changes, the view included.
void channel(uint8_t inputKind, int16_t value)
{
    if (inputKind == InputKind::Tuner) {
        if (value > 0)
            tunerNext(1);
        else if (value < 0)
            tunerNext(-1);
        show(ViewMode::Tuner, 5000);
    } else if (inputKind == InputKind::Computer) {
        if (value > 0)
            sendPcKey(PcKey::NextTrack);
        else if (value < 0)
            sendPcKey(PcKey::PrevTrack);
    }
}

bool onClockField(uint8_t field) { return field <= ClockField::Year; }

void menuShown()
{
    show(ViewMode::Menu, 10000);
    // Read after menuSelect() or menuAdjust() has run, so it is the parent they leave behind.
    state.pendingViewParam = menuState().parent;
}

}  // namespace

void dispatchReset() { state = PowerOn; }

DispatchState& dispatchState() { return state; }

void dispatchCommand()
{
    ViewMode e = getView();
    uint8_t inputKind = audioCurrentInputKind();
    uint16_t freq = tunerState().status.freq;
    // Without this the last timeout would be set anew every frame and the view would never time
    // out.
    state.pendingTimeout = 0;

    const Command& cmd = currentCommand();
    switch (cmd.kind) {
    case CommandKind::Standby:
        if (cmd.value == 0)
            leaveStandby();
        else
            enterStandby();
        break;
    case CommandKind::PowerReady:
        powerReady();
        break;
    case CommandKind::ViewTimeout:
        viewTimeout(e);
        break;
    case CommandKind::Digit:
        if (e == ViewMode::Time) {
            uint8_t field = clockEditField();
            if (onClockField(field))
                clockEnterDigit(field, static_cast<int8_t>(cmd.value));
            show(ViewMode::Time, 5000);
        }
        break;
    case CommandKind::Channel:
        channel(inputKind, cmd.value);
        break;
    case CommandKind::PcKey:
        if (inputKind == InputKind::Computer)
            sendPcKey(static_cast<uint8_t>(cmd.value & 0xFF));
        break;
    case CommandKind::ParamNext:
        state.pendingViewParam = nextParam(e);
        show(ViewMode::AudioParam, 5000);
        break;
    case CommandKind::TimeCursor:
        if (e == ViewMode::Time) {
            clockMoveEditField(static_cast<int8_t>(cmd.value));
            show(ViewMode::Time, 15000);
        } else {
            clockSetEditField(ClockField::None);
            show(ViewMode::Time, 5000);
        }
        break;
    case CommandKind::TimeAdjust: {
        uint8_t field = clockEditField();
        if (onClockField(field))
            clockAdjustField(field, static_cast<int8_t>(cmd.value));
        show(e, 5000);
        break;
    }
    case CommandKind::TimeSetHour:
    case CommandKind::TimeSetMinute:
    case CommandKind::TimeSetSecond:
    case CommandKind::TimeSetDay:
    case CommandKind::TimeSetMonth:
    case CommandKind::TimeSetYear:
        // Turns the kind into a field number: TimeSetHour, 15, gives 0 and TimeSetYear, 20, gives
        // 5, so the six kinds must stay consecutive. The value is cut to int8_t, so the sender has
        // to stay within -128..127.
        clockSetField(static_cast<uint8_t>(static_cast<uint8_t>(cmd.kind) - 15),
                      static_cast<int8_t>(cmd.value));
        show(e, 5000);
        break;
    case CommandKind::InputNext:
        state.pendingViewParam = nextInput(e);
        show(ViewMode::Input, 5000);
        break;
    case CommandKind::ParamAdjust:
        if (state.pendingViewParam < AudioParamIndex::Count)
            audioChangeParam(state.pendingViewParam, static_cast<int8_t>(cmd.value));
        show(ViewMode::AudioParam, 5000);
        break;
    case CommandKind::Mute:
        audioSetMute(cmd.value != 0);
        break;
    case CommandKind::NameEditStart: {
        const GeometrySet* geometry = screenGeometry();
        if (geometry)
            gfxSetFont(geometry->editorFont);
        nameEditOpen(stationName(stationFind(freq)), 30, 18);
        state.returnView = static_cast<uint8_t>(ViewMode::Tuner);
        show(ViewMode::NameEdit, 10000);
        break;
    }
    case CommandKind::StationDelete:
        stationDelete(freq);
        show(static_cast<ViewMode>(state.returnView), 2000);
        break;
    case CommandKind::NameCharAdjust:
        nameEditAdjust(static_cast<int8_t>(cmd.value));
        show(ViewMode::NameEdit, 10000);
        break;
    case CommandKind::NameCharAdd:
        nameEditAdd();
        show(ViewMode::NameEdit, 10000);
        break;
    case CommandKind::NameCharDelete:
        nameEditDelete();
        show(ViewMode::NameEdit, 10000);
        break;
    case CommandKind::NameSave:
        // The name goes to the frequency read as this command starts, not to one remembered when
        // the editor opened.
        stationStore(freq, nameEditText());
        show(static_cast<ViewMode>(state.returnView), 2000);
        break;
    case CommandKind::NameCancel:
        show(static_cast<ViewMode>(state.returnView), 2000);
        break;
    case CommandKind::MenuSelect:
        menuSelect(static_cast<uint8_t>(cmd.value));
        menuShown();
        break;
    case CommandKind::MenuAdjust:
        menuAdjust(cmd.value);
        menuShown();
        break;
    case CommandKind::SleepTimer:
        if (e == ViewMode::Timer)
            sleepTimerStep();
        show(ViewMode::Timer, 5000);
        break;
    default:
        break;
    }

    // Runs every frame, so a view set elsewhere with setView() lasts only until here unless the
    // command asks for it too, as ParamAdjust does for step().
    setView(static_cast<ViewMode>(state.pendingView));
    setViewParam(state.pendingViewParam);
    if (state.pendingTimeout != 0)
        countdownSet(CountdownId::View, state.pendingTimeout);
}
