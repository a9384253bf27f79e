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
// The panel no longer shows what the time screen drew (the area was cleared,
// the brightness changed): its next frame draws everything.
void timeScreenForget();
void drawClockField(const ClockView& fields, uint8_t index);
// Draws the parts of the clock whose value, inversion or position changed
// since the last frame, everything after timeScreenForget or a change of colours.
void drawTimeScreen();
void drawTimerScreen(bool fullRedraw, int32_t remainingMs);
