/*
 * Plays the user and the passage of time on an Amp window: buttons, dial and remote keys go to the
 * window's own objects, time to its panel clock. The constructor fixes the platform clock, start()
 * must run before run() advances time, and the destructor gives the platform clock back.
 */
#include "scenario/paneldriver.h"

#include <QDial>

#include "app/amp.h"
#include "core/platform.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "remote/remote.h"

PanelDriver::PanelDriver(Amp& window, int64_t start, unsigned seed) : amp(window), startTime(start)
{
    platformSetTime(start);
    platformSeed(seed);
}

PanelDriver::~PanelDriver() { platformSetTime(-1); }

void PanelDriver::start() { amp.ui().panorin->clock().startController(PanelClock::Mode::Virtual, startTime); }

void PanelDriver::run(int64_t ms) { amp.ui().panorin->clock().advance(ms); }

int64_t PanelDriver::elapsedMs() const { return amp.ui().panorin->clock().virtualMs(); }

void PanelDriver::setButton(int button, bool down) { amp.setButton(button, down); }

// One position along the wrapping dial; backwards from 0 skips the maximum,
// which stands at the same place as 0.
void PanelDriver::dialStep(int direction)
{
    QDial* dial = amp.ui().dial;
    const int max = dial->maximum();
    const int p = dial->value();
    // With a maximum of 100, forwards from 99 gives 100 and from 100 gives 0; backwards from 0
    // gives 99.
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
