// Date and time: the host's local time moved by the offset the user set, read as fields and
// set field by field through a seconds counter. The offset is the device's battery-backed
// clock: the platform layer keeps it across runs.
#pragma once
#include <cstdint>

namespace ClockField {
enum : uint8_t { Hour = 0, Minute = 1, Second = 2, Day = 3, Month = 4, Year = 5, Weekday = 6, None = 6 };
}

struct ClockFields {
    int8_t hour;
    int8_t minute;
    int8_t second;
    int8_t day;
    int8_t month;
    int8_t year;     // since 2000
    int8_t weekday;  // 0 = Sunday
};

// The counter's last second: 2099-12-31 23:59:59.
constexpr uint32_t ClockLastCounter = 36525u * 86400u - 1;

// Power-on state: no offset, no field selected.
void clockReset();
// Start-up: takes the kept offset; one that is not within the counter's span counts as none.
void clockInit();
// The clock now. While the set time lies in 2000..2099 it is shown (host time + offset); else,
// and when the clock was never set, the host's local time as the host gives it.
void clockRead(ClockFields& out);
void clockFromCounter(uint32_t t, ClockFields& out);
uint32_t clockToCounter(const ClockFields& fields);
uint8_t daysInMonth(int8_t month, int8_t year);
// The clock now as seconds since 2000-01-01 00:00:00, held to 0..ClockLastCounter.
uint32_t clockCounter();
// Sets the clock to t (held to ClockLastCounter): the offset becomes t minus the host's local
// time, and the platform layer keeps it. The clock runs on from t.
void clockSetCounter(uint32_t t);
// The offset in seconds: what the clock shows minus the host's local time.
int64_t clockOffset();
// Setting operations: each changes one field of the clock now and sets the clock to the result.
void clockSetField(uint8_t field, int8_t value);
void clockAdjustField(uint8_t field, int8_t delta);
void clockEnterDigit(uint8_t field, int8_t digit);
uint8_t clockEditField();
void clockSetEditField(uint8_t field);
void clockMoveEditField(int8_t delta);
