// The clock (stand-by and time views) and the sleep-timer countdown.
#pragma once
#include <cstdint>

struct ClockFields;

// A ClockFields record followed by the edit field (0..5, 6 = none).
struct ClockView {
    int8_t field[7];
    int8_t editField;
};

// Power-on state of what the screens remember between frames.
void timeScreenReset();
void drawClockField(const ClockView& fields, uint8_t index);
void drawTimeScreen();
void drawTimerScreen(bool fullRedraw, int32_t remainingMs);
