// The browser host: the Controller in WebAssembly behind the same seams as the
// desktop (display port, parameter store, platform clock keeper, remote
// receiver), the shared framebuffer, and the calls the page makes. The page
// owns real time and the screen: it runs the ticks owed since its last
// animation frame and copies the changed rectangles to its canvas.
#include <emscripten/emscripten.h>

#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/commands.h"
#include "core/controller.h"
#include "core/displayport.h"
#include "core/params.h"
#include "core/platform.h"
#include "gfx/data/geometry.h"
#include "hooks.h"
#include "panel/framebuffer.h"
#include "panel/timing.h"
#include "remote/remotekeys.h"
#include "screens/manager.h"

namespace {

// The panels the Controller has geometry sets for, smallest first.
const GeometrySet* (*const Geometries[])() = {geometry160x128, geometry176x132, geometry220x176,
                                              geometry320x240, geometry400x240, geometry480x320};

const GeometrySet* geometryFor(int width, int height)
{
    for (auto geometry : Geometries) {
        const Rect& area = geometry()->area;
        if (area.width == width && area.height == height)
            return geometry();
    }
    return nullptr;
}

Framebuffer panel;
const GeometrySet* geometry = nullptr;
std::vector<uint32_t> rgba;     // the framebuffer as the canvas takes it: R, G, B, A bytes
std::vector<int32_t> changes;   // x, y, width, height of each rectangle copied last
uint8_t buttonBits = 0;
uint64_t ticks = 0;
int64_t elapsedMs = 0;          // since the start
int64_t calendarStart = -1;     // fixed calendar time at the start; -1: the host's clock

// The parameter store: every 16-bit key, absent or holding a 16-bit value.
constexpr int32_t Absent = -1;
int32_t stored[65536];
bool storeChanged = false;
int64_t clockOffset = 0;

bool loadClockOffset(int64_t* seconds)
{
    *seconds = clockOffset;
    return true;
}

void saveClockOffset(int64_t seconds)
{
    clockOffset = seconds;
    storeChanged = true;
}

const PlatformClockKeeper ClockKeeper = {loadClockOffset, saveClockOffset};

// The remote's clock is the Controller's tick count; the page runs the ticks
// owed before it hands over a key.
class TickClock : public RemoteHold::Clock {
public:
    uint64_t ticks() const override { return ::ticks; }
    void changing() override {}
};
TickClock remoteClock;
RemoteHold remoteHold(remoteClock);

void readRemote(RemoteFrame* out, uint8_t consume)
{
    if (out)
        remoteHold.read(out, consume != 0);
}

uint16_t matchRemote(const RemoteFrame* frame) { return frame ? RemoteHold::match(*frame) : RemoteNoMatch; }

const RemoteReceiver Receiver = {readRemote, matchRemote};

// Two framebuffer pixels (0xAARRGGBB) at a time in the canvas's byte order:
// red and blue change places, alpha is opaque.
inline uint64_t canvasOrder(uint64_t p)
{
    constexpr uint64_t Green = 0x0000FF000000FF00u;
    constexpr uint64_t Low = 0x000000FF000000FFu;
    constexpr uint64_t Alpha = 0xFF000000FF000000u;
    return Alpha | (p & Green) | ((p & Low) << 16) | ((p >> 16) & Low);
}

inline uint64_t load64(const uint32_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store64(uint32_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

bool sameRow(const uint32_t* a, const uint32_t* b, int n)
{
    int x = 0;
    for (; x + 2 <= n; x += 2)
        if (load64(a + x) != load64(b + x))
            return false;
    return x == n || a[x] == b[x];
}

void convertRow(const uint32_t* from, uint32_t* to, int n)
{
    int x = 0;
    for (; x + 2 <= n; x += 2)
        store64(to + x, canvasOrder(load64(from + x)));
    if (x < n)
        to[x] = static_cast<uint32_t>(canvasOrder(from[x]));
}

void copyRow(const uint32_t* from, uint32_t* to, int n)
{
    int x = 0;
    for (; x + 2 <= n; x += 2)
        store64(to + x, load64(from + x));
    if (x < n)
        to[x] = from[x];
}

// Copies the changed rectangles into the canvas's byte order and keeps them
// for the page. At a zoom above 1 a panel row fills several framebuffer rows
// alike: a row equal to the one above is copied from its converted self.
void copyChanges(const std::vector<PixelRect>& rects)
{
    changes.clear();
    const uint32_t* bits = panel.pixels();
    for (const PixelRect& r : rects) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            const uint32_t* from = bits + y * panel.stride() + r.x;
            uint32_t* to = rgba.data() + y * panel.width() + r.x;
            if (y > r.y && sameRow(from, from - panel.stride(), r.width))
                copyRow(to - panel.width(), to, r.width);
            else
                convertRow(from, to, r.width);
        }
        changes.insert(changes.end(), {r.x, r.y, r.width, r.height});
    }
}

}  // namespace

// The seams the Controller reaches the host through.

void dispInit() {}

static void noteOutside(int x, int y, int w, int h)
{
    if (w > 0 && h > 0 && (x < 0 || y < 0 || x + w > panel.panelWidth() || y + h > panel.panelHeight()))
        panel.noteOutsidePanel();
}

void dispDrawPixel(int16_t x, int16_t y, uint16_t colour)
{
    noteOutside(x, y, 1, 1);
    panel.fillPanelRect(x, y, 1, 1, colour);
}

void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    noteOutside(x, y, w, h);
    panel.fillPanelRect(x, y, w, h, colour);
}

void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2)
{
    if (!image)
        return;
    noteOutside(x, y, image->width, image->height);
    panel.drawPanelImage(image->data, image->width, image->height, x, y, colour1, colour2);
}

uint8_t dispReadButtons() { return buttonBits; }

void dispSetBrightness(int8_t level) { panel.setBrightnessLevel(level); }

const GeometrySet* dispGeometry()
{
    assert(geometry);  // webStart chose the panel before the Controller's start-up
    return geometry ? geometry : geometry480x320();
}

uint16_t paramRead(uint16_t id)
{
    const int32_t raw = stored[id];
    if (raw != Absent && raw != ParamNotStored)
        return static_cast<uint16_t>(raw);
    return paramDefault(id);
}

void paramWrite(uint16_t id, uint16_t value)
{
    stored[id] = value;
    storeChanged = true;
}

// What the page calls.
extern "C" {

// Sets the panel up (width x height panel pixels at zoom) and starts the
// Controller afresh, as switching the device on. 0 when no geometry set has
// that size or the zoom is out of range (then nothing changes), else 1.
EMSCRIPTEN_KEEPALIVE int webStart(int width, int height, int zoom)
{
    const GeometrySet* g = geometryFor(width, height);
    if (!g || zoom < Framebuffer::MinZoom || zoom > Framebuffer::MaxZoom)
        return 0;
    geometry = g;
    controllerReset();
    panel.setPanel(width, height, zoom);
    panel.resize(0, 0);
    panel.resize(panel.fittingWidth(), panel.fittingHeight());
    panel.setKeepingChanges(true);
    rgba.assign(static_cast<size_t>(panel.width()) * panel.height(), 0xFF000000u);
    buttonBits = 0;
    remoteHold.reset();
    ticks = 0;
    elapsedMs = 0;
    if (calendarStart >= 0)
        platformSetTime(calendarStart);
    attachHost({&ClockKeeper, &Receiver, nullptr, nullptr});
    controllerStart();
    return 1;
}

// Lets ms milliseconds of device time pass: a tick each, and a frame after
// every 40th tick since the start, the fixed calendar following. Returns the
// frames run.
EMSCRIPTEN_KEEPALIVE int webRun(int ms)
{
    int frames = 0;
    for (int i = 0; i < ms; ++i) {
        controllerTick();
        ++ticks;
        ++elapsedMs;
        if (elapsedMs % timing::FrameMs == 0) {
            if (calendarStart >= 0)
                platformSetTime(calendarStart + elapsedMs / 1000);
            controllerFrame();
            ++frames;
        }
    }
    return frames;
}

// Fixes the calendar at seconds since 1970 from the next start on (device
// time then moves it); a negative value returns to the host's clock.
EMSCRIPTEN_KEEPALIVE void webFixTime(double seconds)
{
    calendarStart = seconds < 0 ? -1 : static_cast<int64_t>(seconds);
    platformSetTime(calendarStart);
}
EMSCRIPTEN_KEEPALIVE void webSeed(unsigned seed) { platformSeed(seed); }
EMSCRIPTEN_KEEPALIVE double webElapsed() { return static_cast<double>(elapsedMs); }

// Panel buttons 0..5 held (bit n) or not; the Controller's scan does the timing.
EMSCRIPTEN_KEEPALIVE void webSetButton(int n, int down)
{
    if (n < 0 || n >= 6)
        return;
    const uint8_t bit = static_cast<uint8_t>(1u << n);
    buttonBits = down ? (buttonBits | bit) : (buttonBits & ~bit);
}
EMSCRIPTEN_KEEPALIVE int webButtons() { return buttonBits; }

// One step of the encoder, as the dial posts it (+1, -1, or the dial's odd 49).
EMSCRIPTEN_KEEPALIVE void webDial(int step)
{
    postCommand(static_cast<uint8_t>(CommandKind::Step), static_cast<int16_t>(step));
}

// Remote key 0..40 down or up: 0 nothing changed, 1 a new press, 2 a hold
// resumed, 3 released.
EMSCRIPTEN_KEEPALIVE int webRemote(int index, int down)
{
    const RemoteHold::Change c = down ? remoteHold.press(index) : remoteHold.release(index);
    switch (c) {
    case RemoteHold::Change::Pressed:
        return 1;
    case RemoteHold::Change::Resumed:
        return 2;
    case RemoteHold::Change::Released:
        return 3;
    default:
        return 0;
    }
}
EMSCRIPTEN_KEEPALIVE void webRemoteProgramAll() { RemoteHold::programAll(); }
EMSCRIPTEN_KEEPALIVE int webRemoteCount() { return remote::FunctionCount; }
EMSCRIPTEN_KEEPALIVE const char* webRemoteName(int i)
{
    return i >= 0 && i < remote::FunctionCount ? remote::name(i) : "";
}
EMSCRIPTEN_KEEPALIVE const char* webRemoteLabel(int i)
{
    return i >= 0 && i < remote::FunctionCount ? remote::Names[i].label : "";
}
EMSCRIPTEN_KEEPALIVE int webRemoteCode(int i) { return remote::code(i); }

EMSCRIPTEN_KEEPALIVE int webView() { return static_cast<int>(getView()); }

// The parameter store as the page keeps it: every key, absent (-1) or 0..65535.
EMSCRIPTEN_KEEPALIVE void webStoreClear()
{
    for (int32_t& v : stored)
        v = Absent;
    clockOffset = 0;
}
EMSCRIPTEN_KEEPALIVE void webStoreSet(int id, int value)
{
    if (id >= 0 && id <= 0xFFFF)
        stored[id] = value < 0 ? Absent : (value & 0xFFFF);
}
EMSCRIPTEN_KEEPALIVE int webStoreGet(int id) { return id >= 0 && id <= 0xFFFF ? stored[id] : Absent; }
// The next key above after that holds a value, -1 when there is none.
EMSCRIPTEN_KEEPALIVE int webStoreNext(int after)
{
    for (int id = after < 0 ? 0 : after + 1; id <= 0xFFFF; ++id)
        if (stored[id] != Absent)
            return id;
    return -1;
}
// Whether the Controller stored something since the last call.
EMSCRIPTEN_KEEPALIVE int webStoreTakeChanged()
{
    const bool changed = storeChanged;
    storeChanged = false;
    return changed;
}
EMSCRIPTEN_KEEPALIVE double webClockOffset() { return static_cast<double>(clockOffset); }
EMSCRIPTEN_KEEPALIVE void webSetClockOffset(double seconds) { clockOffset = static_cast<int64_t>(seconds); }

// The framebuffer in canvas byte order (R, G, B, A), width x height pixels.
EMSCRIPTEN_KEEPALIVE uint32_t* webPixels() { return rgba.data(); }
EMSCRIPTEN_KEEPALIVE int webWidth() { return panel.width(); }
EMSCRIPTEN_KEEPALIVE int webHeight() { return panel.height(); }
EMSCRIPTEN_KEEPALIVE int webZoom() { return panel.zoom(); }
EMSCRIPTEN_KEEPALIVE int webBorder() { return Framebuffer::Border; }
// Brings webPixels up to date with what changed since the last call (all of
// it after a start); returns how many rectangles webChanges lists.
EMSCRIPTEN_KEEPALIVE int webTakeChanges(int all)
{
    if (all)
        copyChanges({PixelRect{0, 0, panel.width(), panel.height()}});
    else
        copyChanges(panel.takeChanges());
    if (all)
        panel.takeChanges();
    return static_cast<int>(changes.size() / 4);
}
EMSCRIPTEN_KEEPALIVE int32_t* webChanges() { return changes.data(); }
// Drawing calls that reached past the panel since the start.
EMSCRIPTEN_KEEPALIVE int webOutsidePanel() { return panel.outsidePanelCount(); }

}  // extern "C"

int main()
{
    webStoreClear();
    return 0;
}
