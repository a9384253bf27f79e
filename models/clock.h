// Date and time: read from the host, set field by field on a seconds counter.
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

void clockRead(ClockFields& out);
void clockFromCounter(uint32_t t, ClockFields& out);
uint32_t clockToCounter(const ClockFields& fields);
uint8_t daysInMonth(int8_t month, int8_t year);
uint32_t clockCounter();
void clockSetCounter(uint32_t t);
void clockSetField(uint8_t field, int8_t value);
void clockAdjustField(uint8_t field, int8_t delta);
void clockEnterDigit(uint8_t field, int8_t digit);
uint8_t clockEditField();
void clockSetEditField(uint8_t field);
void clockMoveEditField(int8_t delta);
