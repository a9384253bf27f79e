// The Controller's clock on the desktop: the 1 ms tick and the 40 ms frame,
// run by two timers that follow the host's monotonic clock, the ticks owed
// between them and their cap, pause, step and resume for a developer, and
// virtual time for scenarios and tests (advance, with the calendar following).
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>

class QTimer;

class PanelClock : public QObject {
    Q_OBJECT

public:
    explicit PanelClock(QObject* parent = nullptr);

    // The Controller's start-up (then drew() is emitted), and the clock it runs by:
    // RealTime starts the timers; Virtual leaves them stopped and time moves only
    // with advance (or tick and frame), starting at 0 with the platform's
    // calendar fixed at calendarStart (seconds since 1970).
    enum class Mode { RealTime, Virtual };
    void startController(Mode mode = Mode::RealTime, int64_t calendarStart = 0);

    // One tick and one frame of the Controller, as they are. A frame emits
    // drew() and then frameDrawn().
    void tick();
    void frame();
    // Lets ms milliseconds of virtual time pass: each one ticks, and every
    // 40th since the start also runs a frame (after its tick), the platform's
    // calendar at calendarStart + elapsed seconds.
    void advance(int64_t ms);
    int64_t virtualMs() const { return virtualElapsed; }

    // Called before the held panel buttons or the remote's key change: runs
    // the ticks owed so far and scans at 1 ms until the buttons are released
    // and settled.
    void buttonsChanging();
    // Ticks run so far (every tick counts).
    uint64_t tickCount() const { return ticks; }

    // The monotonic clock the real-time ticks follow, in milliseconds; the
    // host's unless a test gives its own (before startController).
    using TimeSource = int64_t (*)();
    void setTimeSource(TimeSource source) { testClock = source; }
    // What the frame and tick timers run when they fire: the ticks owed, then
    // the frame or the scan. Tests with their own time source call them.
    void frameTimerFired();
    void tickTimerFired();
    bool frameTimerActive() const;
    bool tickTimerActive() const;

    // Pause and step, for a developer. Paused, the Controller's time stands:
    // no ticks, no frames, and held buttons wait unscanned. A step runs a
    // frame's ticks and the frame; resuming goes on from there, owing nothing
    // for the time the pause lasted.
    void pause();
    void resume();
    void step();
    bool isPaused() const { return paused; }

signals:
    // The Controller drew (its start-up or a frame): the panel asks for its repaint.
    void drew();
    // After every frame, once its drawing and repaint request are done.
    void frameDrawn();
    void pausedChanged(bool paused);

private:
    int64_t elapsedMs() const;
    void runOwedTicks();

    QTimer* frameTimer = nullptr;
    QTimer* tickTimer = nullptr;
    QElapsedTimer clock;  // started with the timers
    TimeSource testClock = nullptr;
    int64_t clockStart = 0;
    bool clockRunning = false;
    int64_t ticksRun = 0;  // by the clock since the timers started
    bool paused = false;
    uint64_t ticks = 0;
    int64_t calendarStart = 0;
    int64_t virtualElapsed = 0;
};
