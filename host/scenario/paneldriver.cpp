// Virtual time for scripted runs: the Controller's tick and frame called in
// turn, as the timers would at their nominal rates.
#include "scenario/paneldriver.h"

#include <QDial>
#include <QMetaObject>

#include "app/amp.h"
#include "core/platform.h"
#include "panel/panorin.h"
#include "remote/remote.h"

PanelDriver::PanelDriver(Amp& window, int64_t start, unsigned seed) : amp(window), startTime(start)
{
    platformSetTime(start);
    platformSeed(seed);
}

PanelDriver::~PanelDriver() { platformSetTime(-1); }

void PanelDriver::start() { amp.ui().panorin->startController(false); }

void PanelDriver::run(int64_t ms)
{
    Panorin& display = *amp.ui().panorin;
    for (int64_t i = 0; i < ms; ++i) {
        display.systick();
        ++elapsed;
        if (elapsed % FrameMs == 0) {
            platformSetTime(startTime + elapsed / 1000);
            display.drawscreen();
        }
    }
}

void PanelDriver::setButton(int button, bool down)
{
    static const char* const pressed[6] = {"on_btn0_pressed", "on_btn1_pressed", "on_btn2_pressed",
                                           "on_btn3_pressed", "on_btn4_pressed", "on_btn5_pressed"};
    static const char* const released[6] = {"on_btn0_released", "on_btn1_released", "on_btn2_released",
                                            "on_btn3_released", "on_btn4_released", "on_btn5_released"};
    if (button < 0 || button >= 6)
        return;
    QMetaObject::invokeMethod(&amp, down ? pressed[button] : released[button]);
}

// One position along the wrapping dial; backwards from 0 skips the maximum,
// which stands at the same place as 0.
void PanelDriver::dialStep(int direction)
{
    QDial* dial = amp.ui().dial;
    const int max = dial->maximum();
    const int p = dial->value();
    dial->setValue(direction > 0 ? (p + 1) % (max + 1) : (p == 0 ? max - 1 : p - 1));
}

void PanelDriver::setRemoteKey(int index, bool down)
{
    if (down)
        amp.remote()->press(index);
    else
        amp.remote()->release(index);
}

void PanelDriver::programRemote() { amp.remote()->programAll(); }
