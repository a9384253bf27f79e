// Stored settings: ParamId/value pairs put in the store as a file or an older or newer
// build could leave them, then the Controller's start and a few thousand ticks and frames
// of random use. Input: a count N, N pairs of little-endian (id, value), then pairs of
// (buttons, duration): the panel's button lines (the dial's two encoder lines in bits 6
// and 7) held for 1 ms or a multiple of 8 ms; all eight lines at once post a remote key.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/commands.h"
#include "core/controller.h"
#include "core/input.h"
#include "core/params.h"
#include "core/platform.h"
#include "fuzz/common.h"
#include "models/audio.h"
#include "models/stations.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "tests/support/fakeport.h"

namespace {

constexpr int64_t StartTime = 1773481267;  // 2026-03-14 09:41:07 UTC
constexpr int MaxMs = 8000;                // the most virtual time an input plays
constexpr int FrameMs = 40;

// What must hold after every frame, whatever was stored.
void invariants()
{
    using fuzz::check;
    const ScreenState& s = screenState();
    check(s.view <= static_cast<uint8_t>(ViewMode::Timer), "view out of range");
    check(getView() != ViewMode::AudioParam || s.viewParam <= 9, "audio parameter view out of range");
    for (int i = 0; i < 2; ++i)
        check(s.brightness[i] >= 1 && s.brightness[i] <= 32, "brightness out of range");
    check(fake::outsideDraws() == 0, "drawing past the panel's border");
    const uint8_t* mem = memRead();
    uint16_t last = 0;
    int count = 0;
    for (int i = 0; i < StationSlots; ++i) {
        const uint16_t f = static_cast<uint16_t>(mem[32 * i] | (mem[32 * i + 1] << 8));
        if (f == 0 || f == 0xFFFF)
            break;
        check(f > last, "station list not sorted");
        check(std::strlen(stationName(static_cast<int8_t>(i))) <= StationNameSize, "station name not terminated");
        last = f;
        ++count;
    }
    check(count == stationCount(), "station count differs from the list");
    const MenuState& m = menuState();
    check(m.itemCount <= MenuListSlots && m.selected < MenuItemCount && m.parent < MenuItemCount,
          "menu state out of range");
}

class Device {
public:
    void run(int ms)
    {
        for (int i = 0; i < ms && elapsed < MaxMs; ++i) {
            ++elapsed;
            if (elapsed % 1000 == 0)
                platformSetTime(StartTime + elapsed / 1000);
            controllerTick();
            if (elapsed % FrameMs == 0) {
                controllerFrame();
                invariants();
            }
        }
    }
    bool done() const { return elapsed >= MaxMs; }

private:
    int elapsed = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake::resetAll();
    fake::setRecording(false);
    platformSetTime(StartTime);
    size_t at = 0;
    const size_t pairs = size > 0 ? data[at++] : 0;
    for (size_t n = 0; n < pairs && at + 4 <= size; ++n, at += 4) {
        const uint16_t id = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        const uint16_t value = static_cast<uint16_t>(data[at + 2] | data[at + 3] << 8);
        fake::store()[id] = value;
    }
    controllerStart();
    Device device;
    device.run(FrameMs);
    for (; at + 2 <= size && !device.done(); at += 2) {
        const uint8_t lines = data[at];
        const uint8_t length = data[at + 1];
        if (lines == 0xFF) {
            postCommand(static_cast<uint8_t>(CommandKind::RemoteKey), static_cast<int16_t>(length % 42));
            device.run(2 * FrameMs);
            continue;
        }
        fake::setButtons(lines);
        device.run(length == 0 ? 1 : 8 * length);
    }
    fake::setButtons(0);
    device.run(400);
    return 0;
}
