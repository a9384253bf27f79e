/*
 * Runs the display frame by frame: showScreen compares the current view with the last one drawn,
 * decides whether to clear, feeds the spectrum on a timer and hands over to the view's draw
 * function. setView and setViewParam just record a request in state, which takes effect at the
 * next showScreen. Brightness changes pass through sendBrightness, which also makes the screens
 * that remember their pixels draw again. initDisplay must run first, since showScreen does nothing
 * until a geometry is set.
 */
#include "screens/manager.h"

#include "core/displayport.h"
#include "core/input.h"
#include "core/params.h"
#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/audio.h"
#include "models/spectrum.h"
#include "models/tuner.h"
#include "screens/audioscreen.h"
#include "screens/menu/menu.h"
#include "screens/menuscreen.h"
#include "screens/nameeditscreen.h"
#include "screens/timescreen.h"
#include "screens/tunerscreen.h"

namespace {

constexpr int32_t SpectrumRefreshMs = 20;
constexpr int32_t TunerPollMs = 100;
constexpr int32_t TimerViewMs = 60998;  // the sleep timer's last minute
constexpr int8_t BrightnessMin = 1;
constexpr int8_t BrightnessMax = 32;

// View and last view are both 0, so a first frame in stand-by counts as no change of view; the
// clear in initDisplay supplies its background.
constexpr ScreenState PowerOn = {0, 0, 0, 0, {0, 0}, static_cast<uint8_t>(ViewMode::Spectrum)};
ScreenState state = PowerOn;
const GeometrySet* geometry = nullptr;
int8_t sentBrightness = 0;  // the level the display has; 0 before the first

// What the screens that draw only what changed remember no longer stands.
void forgetDrawn()
{
    timeScreenForget();
    menuScreenForget();
    nameEditScreenForget();
}

uint8_t v(ViewMode mode) { return static_cast<uint8_t>(mode); }

uint16_t colour(uint8_t index) { return gfxContext()->colors->color[index]; }

int8_t clampBrightness(int8_t value)
{
    if (value <= 0)
        return BrightnessMin;
    if (value > BrightnessMax)
        return BrightnessMax;
    return value;
}

bool isTimeView(uint8_t view) { return view == v(ViewMode::Standby) || view == v(ViewMode::Time); }

// Whether a newly entered view starts from a cleared area.
bool enteringNeedsClear()
{
    const uint8_t view = state.view;
    // Stand-by and time share one screen, so moving between them keeps the pixels.
    if (isTimeView(view))
        return !isTimeView(state.lastView);
    if (view == v(ViewMode::Input)) {
        // The gain screen is already what the Input view draws, so it stays in place unless the
        // current input is the tuner.
        if (state.lastView == v(ViewMode::AudioParam) && state.lastViewParam == AudioParamIndex::Gain)
            return audioCurrentInputKind() == InputKind::Tuner;
        return true;
    }
    if (view == v(ViewMode::AudioParam)) {
        if (state.lastView == v(ViewMode::Input))
            return state.viewParam != AudioParamIndex::Gain;
        return true;
    }
    // Entering the menu drops an edit left open, without applying it.
    if (view == v(ViewMode::Menu))
        menuState().editing = 0;
    return true;
}

void drawView(bool full)
{
    switch (static_cast<ViewMode>(state.view)) {
    case ViewMode::Standby:
    case ViewMode::Time:
        drawTimeScreen();
        break;
    case ViewMode::Spectrum:
        spectrumDraw();
        break;
    case ViewMode::Input:
        drawAudioParamScreen(full, AudioParamIndex::Gain);
        break;
    case ViewMode::AudioParam:
        drawAudioParamScreen(full, state.viewParam);
        break;
    case ViewMode::Tuner:
        if (countdownGet(CountdownId::TunerPoll) == 0) {
            tunerPoll();
            countdownSet(CountdownId::TunerPoll, TunerPollMs);
        }
        drawTunerScreen(full);
        break;
    case ViewMode::Menu:
        drawMenuScreen();
        break;
    case ViewMode::NameEdit:
        drawNameEditScreen(full);
        break;
    case ViewMode::Timer:
        drawTimerScreen(full, countdownGet(CountdownId::Sleep));
        break;
    }
}

}  // namespace

void showScreen()
{
    if (!geometry)
        return;
    bool full = false;
    if (state.view == state.lastView) {
        const uint8_t view = state.view;
        // These views draw different content per parameter, so a new parameter forces a clear; it
        // must be compared before lastViewParam is overwritten.
        if (view == v(ViewMode::Input) || view == v(ViewMode::AudioParam) || view == v(ViewMode::Menu))
            full = state.viewParam != state.lastViewParam;
        state.lastViewParam = state.viewParam;
    } else {
        full = enteringNeedsClear();
        // drawView polls at exactly 0, so the tuner view gets its first poll 100 ms after entry,
        // and the -1 set for other views does not ask for one.
        countdownSet(CountdownId::TunerPoll, state.view == v(ViewMode::Tuner) ? TunerPollMs : -1);
        // A delta of 0 resends the stored level for the new view, which also ends a brightness
        // preview left by the menu.
        adjustBrightness(state.view == v(ViewMode::Standby) ? 0 : 1, 0);
        state.lastView = state.view;
        state.lastViewParam = state.viewParam;
    }
    // Must precede clearArea, which takes its size from the viewport.
    gfxSetViewport(state.view == v(ViewMode::NameEdit) ? geometry->editorArea : geometry->area);

    SpectrumData& spectrum = spectrumData();
    if (countdownGet(CountdownId::Spectrum) <= 0) {
        countdownSet(CountdownId::Spectrum, SpectrumRefreshMs);
        spectrumFeed();
        spectrum.newData = true;
    }
    if (full) {
        spectrum.waterfallX = 0;
        clearArea();
        // The audio screen clears this flag only when it has new data to draw, so it can outlive
        // this frame.
        spectrum.fullRedraw = true;
    }
    drawView(full);
}

void setView(ViewMode view) { state.view = v(view); }
ViewMode getView() { return static_cast<ViewMode>(state.view); }
void setViewParam(uint8_t param) { state.viewParam = param; }
uint8_t getViewParam() { return state.viewParam; }

ViewMode defaultView()
{
    const int32_t sleep = countdownGet(CountdownId::Sleep);
    // The upper bound is inclusive: 60998 ms left shows the timer, 60999 does not, and 0 or less
    // means no timer view.
    if (sleep >= 1 && sleep <= TimerViewMs)
        return ViewMode::Timer;
    if (audioCurrentInputKind() == InputKind::Tuner)
        return ViewMode::Tuner;
    return static_cast<ViewMode>(state.preferredView);
}

// Indices other than 0 (stand-by) and 1 (work) read the work level and are
// ignored when written.
int8_t getBrightness(uint8_t index) { return state.brightness[index < 2 ? index : 1]; }

void setBrightness(uint8_t index, int8_t value)
{
    if (index > 1)
        return;
    // Stored as given, without clamping: callers must pass 1..32.
    state.brightness[index] = value;
    sendBrightness(value);
}

void adjustBrightness(uint8_t index, int8_t delta)
{
    if (index > 1)
        return;
    // From 32 a delta of 1 gives 33 and is held at 32; from 1 a delta of -1 gives 0 and is held at
    // 1.
    const int8_t value = clampBrightness(static_cast<int8_t>(state.brightness[index] + delta));
    state.brightness[index] = value;
    sendBrightness(value);
}

void sendBrightness(int8_t level)
{
    // Compared with the level last sent, not the stored one, because menu previews reach the
    // display without being stored.
    if (level != sentBrightness)
        forgetDrawn();
    sentBrightness = level;
    dispSetBrightness(level);
}

void loadBrightness()
{
    state.brightness[0] = clampBrightness(static_cast<int8_t>(paramRead(ParamId::BrightnessStandby)));
    state.brightness[1] = clampBrightness(static_cast<int8_t>(paramRead(ParamId::BrightnessWork)));
}

void saveWorkBrightness()
{
    paramWrite(ParamId::BrightnessWork, static_cast<uint16_t>(static_cast<int16_t>(state.brightness[1])));
}

void screensReset()
{
    state = PowerOn;
    geometry = nullptr;
    sentBrightness = 0;
    timeScreenReset();
    menuScreenReset();
    nameEditScreenReset();
    tunerScreenReset();
    audioScreenReset();
}

// The geometry has to be chosen before the viewport and line count are read from it, and the
// levels loaded before one is sent. The stand-by level goes out because stand-by is the view at
// power-on.
void initDisplay()
{
    textLoadLanguage();
    geometry = dispGeometry();
    if (!geometry)
        geometry = geometry480x320();
    gfxInit();
    gfxSetRotate(paramRead(ParamId::DisplayRotate) != 0);
    gfxSetViewport(geometry->area);
    menuSetLineCount(geometry->menuLines);
    clearArea();
    loadBrightness();
    sendBrightness(state.brightness[0]);
}

void clearArea()
{
    const Canvas* canvas = gfxContext()->canvas;
    // One hundredth of the height: 320 gives 3, so the frames need a margin of at least 6 to the
    // left and above. The background frame then starts at -3 and the foreground one at -6, leaving
    // a gap and a border around the area.
    const int16_t c = static_cast<int16_t>(canvas->driver ? canvas->driver->height / 100 : 0);
    const Rect area = gfxViewport();
    const uint16_t fore = colour(Colour::Foreground);
    const uint16_t back = colour(Colour::Background);
    // The fill below wipes what these screens remember having drawn.
    forgetDrawn();
    gfxScroll(0);
    gfxFillRect(0, 0, area.width, area.height, back);
    if (area.x >= 2 * c && area.y >= 2 * c) {
        gfxDrawFrame(static_cast<int16_t>(-c), static_cast<int16_t>(-c), static_cast<int16_t>(area.width + 2 * c),
                     static_cast<int16_t>(area.height + 2 * c), c, back);
        gfxDrawFrame(static_cast<int16_t>(-2 * c), static_cast<int16_t>(-2 * c),
                     static_cast<int16_t>(area.width + 4 * c), static_cast<int16_t>(area.height + 4 * c), c, fore);
    }
    gfxSetForeground(fore);
    gfxSetBackground(back);
}

const GeometrySet* screenGeometry() { return geometry; }
const ScreenState& screenState() { return state; }
