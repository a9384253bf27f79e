// Drives the window's Controller in virtual time, without its timers: a tick
// every millisecond, a frame every 40th, the platform clock following. The
// one driver of scripted runs: scenarios and the host tests.
#pragma once

#include <cstdint>

class Amp;

class PanelDriver {
public:
    // Fixes the platform clock at startTime (seconds since 1970) and seeds the
    // random numbers; the window must exist, the Controller not yet started.
    PanelDriver(Amp& window, int64_t startTime, unsigned seed);
    // Returns the platform clock to the host's.
    ~PanelDriver();
    PanelDriver(const PanelDriver&) = delete;
    PanelDriver& operator=(const PanelDriver&) = delete;

    // The Controller's start-up, at virtual time 0; the first frame comes 40 ms later.
    void start();
    // Lets ms milliseconds pass: each one ticks, every 40th since the start also
    // runs a frame (after its tick), with the clock at start + elapsed seconds.
    void run(int64_t ms);
    // Presses or releases panel button 0..5, as the window's button does.
    void setButton(int button, bool down);
    // Moves the dial one notch forwards (direction > 0) or backwards.
    void dialStep(int direction);
    // Presses or releases remote key 0..40 on the window's remote control.
    void setRemoteKey(int index, bool down);
    // Stores the learned codes of all remote keys.
    void programRemote();

    int64_t elapsedMs() const;

private:
    Amp& amp;
    int64_t startTime;
};
