#include "panel/panelclock.h"

#include <QTimer>

#include "core/controller.h"
#include "core/displayport.h"
#include "core/input.h"
#include "core/platform.h"
#include "panel/timing.h"

PanelClock::PanelClock(QObject* parent) : QObject(parent)
{
    frameTimer = new QTimer(this);
    connect(frameTimer, &QTimer::timeout, this, &PanelClock::frameTimerFired);
    tickTimer = new QTimer(this);
    tickTimer->setTimerType(Qt::PreciseTimer);
    connect(tickTimer, &QTimer::timeout, this, &PanelClock::tickTimerFired);
}

void PanelClock::startController(Mode mode, int64_t calendar)
{
    if (mode == Mode::Virtual) {
        calendarStart = calendar;
        virtualElapsed = 0;
        platformSetTime(calendarStart);
    }
    controllerStart();
    emit drew();
    if (mode == Mode::RealTime) {
        clock.start();
        clockStart = testClock ? testClock() : 0;
        clockRunning = true;
        ticksRun = 0;
        frameTimer->start(timing::FrameMs);
    }
}

int64_t PanelClock::elapsedMs() const { return testClock ? testClock() - clockStart : clock.elapsed(); }

bool PanelClock::frameTimerActive() const { return frameTimer->isActive(); }
bool PanelClock::tickTimerActive() const { return tickTimer->isActive(); }

void PanelClock::tick()
{
    controllerTick();
    ++ticks;
}

void PanelClock::frame()
{
    controllerFrame();
    emit drew();
    emit frameDrawn();
}

void PanelClock::advance(int64_t ms)
{
    for (int64_t i = 0; i < ms; ++i) {
        tick();
        ++virtualElapsed;
        if (virtualElapsed % timing::FrameMs == 0) {
            platformSetTime(calendarStart + virtualElapsed / 1000);
            frame();
        }
    }
}

// The Controller's millisecond ticks follow the host's monotonic clock. While a
// panel button is held (or its release is still being scanned) a 1 ms timer
// runs them as they fall due; otherwise they only count countdowns down, which
// nothing reads between frames, so the frame runs the ticks it is owed first.
// Either way every frame sees the same state as with a tick every millisecond,
// and the idle program is not woken a thousand times a second.
void PanelClock::runOwedTicks()
{
    int64_t owed = elapsedMs() / timing::TickMs - ticksRun;
    if (owed > timing::MaxOwedTicks) {  // after a suspend: time does not race
        ticksRun += owed - timing::MaxOwedTicks;
        owed = timing::MaxOwedTicks;
    }
    for (; owed > 0; --owed, ++ticksRun)
        tick();
}

void PanelClock::frameTimerFired()
{
    if (paused)
        return;
    runOwedTicks();
    frame();
}

void PanelClock::tickTimerFired()
{
    if (paused) {
        tickTimer->stop();
        return;
    }
    runOwedTicks();
    const InputScanner* scan = inputScanner();
    if (dispReadButtons() == 0 && scan->lastButtons == 0 && scan->pressTicks == 0)
        tickTimer->stop();
}

void PanelClock::buttonsChanging()
{
    if (!clockRunning || paused)
        return;
    runOwedTicks();
    if (!tickTimer->isActive())
        tickTimer->start(timing::TickMs);
}

// Pausing first runs the ticks owed so far: the Controller stops where the
// host's time stands.
void PanelClock::pause()
{
    if (paused)
        return;
    if (clockRunning)
        runOwedTicks();
    paused = true;
    frameTimer->stop();
    tickTimer->stop();
    emit pausedChanged(true);
}

void PanelClock::resume()
{
    if (!paused)
        return;
    paused = false;
    if (clockRunning) {
        ticksRun = elapsedMs() / timing::TickMs;
        frameTimer->start(timing::FrameMs);
        // Buttons held or released meanwhile are scanned at 1 ms until they settle.
        tickTimer->start(timing::TickMs);
    }
    emit pausedChanged(false);
}

void PanelClock::step()
{
    if (!paused)
        return;
    for (int i = 0; i < timing::TicksPerFrame; ++i)
        tick();
    frame();
}
