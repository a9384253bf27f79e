#include "models/clock.h"

#include <ctime>

#include "core/platform.h"

namespace {

constexpr uint8_t FieldCount = 7;

struct ClockState {
    int64_t offset;  // seconds the clock is ahead of the host's local time
    uint8_t editField;
};

constexpr ClockState PowerOn = {0, ClockField::None};
ClockState state = PowerOn;

// 2000-01-01 is day 10957 of the Unix epoch.
constexpr int64_t DaysBefore2000 = 10957;

struct EditLimit {
    int8_t lower;
    int8_t upper;  // the day's upper limit comes from daysInMonth
};

const EditLimit editLimits[] = {
    {0, 23},  // hour
    {0, 59},  // minute
    {0, 0},   // second
    {1, 31},  // day
    {1, 12},  // month
    {1, 99},  // year
    {0, 0},   // weekday
};
static_assert(sizeof(editLimits) / sizeof(editLimits[0]) == FieldCount, "a limit for every field");

int8_t& fieldRef(ClockFields& f, uint8_t field)
{
    switch (field) {
    case ClockField::Hour: return f.hour;
    case ClockField::Minute: return f.minute;
    case ClockField::Second: return f.second;
    case ClockField::Day: return f.day;
    case ClockField::Month: return f.month;
    case ClockField::Year: return f.year;
    default: return f.weekday;
    }
}

int8_t upperLimit(const ClockFields& f, uint8_t field)
{
    if (field == ClockField::Day)
        return static_cast<int8_t>(daysInMonth(f.month, f.year));
    return editLimits[field].upper;
}

// Days from 1970-01-01 to a date of the Gregorian calendar, for any year.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The host's local time (a wall clock, daylight saving included) as seconds since
// 2000-01-01 00:00:00, negative before it; one reading of the host per call.
int64_t hostSeconds(struct tm& t)
{
    t = {};
    platformLocalTime(platformTime(), &t);
    const int64_t days = daysFromCivil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) - DaysBefore2000;
    return days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

int64_t hostSeconds()
{
    struct tm t;
    return hostSeconds(t);
}

uint32_t heldToCounter(int64_t seconds)
{
    if (seconds < 0)
        return 0;
    if (seconds > ClockLastCounter)
        return ClockLastCounter;
    return static_cast<uint32_t>(seconds);
}

// Sets the clock to counter at the host time host: the offset follows, and is kept.
void setClock(uint32_t counter, int64_t host)
{
    if (counter > ClockLastCounter)
        counter = ClockLastCounter;
    state.offset = static_cast<int64_t>(counter) - host;
    platformSetClockOffset(state.offset);
}

// Sets one field of a counter's date and time, wrapping past a limit to the opposite one.
uint32_t withField(uint32_t counter, uint8_t field, int8_t value)
{
    ClockFields f;
    clockFromCounter(counter, f);
    const int8_t lower = editLimits[field].lower;
    const int8_t upper = upperLimit(f, field);
    int8_t& target = fieldRef(f, field);
    if (value > upper)
        target = lower;
    else if (value < lower)
        target = upper;
    else
        target = value;
    return clockToCounter(f);
}

int8_t fieldOf(uint32_t counter, uint8_t field)
{
    ClockFields f;
    clockFromCounter(counter, f);
    return fieldRef(f, field);
}

// Changes the clock now by one setting step; the host is read once, so the clock runs on
// from the set value without losing or gaining a second.
template <typename Step>
void setClockField(Step step)
{
    const int64_t host = hostSeconds();
    const uint32_t now = heldToCounter(host + state.offset);
    const uint32_t next = step(now);
    if (next != now)
        setClock(next, host);
}

}  // namespace

void clockReset() { state = PowerOn; }

void clockInit()
{
    const int64_t kept = platformClockOffset();
    const int64_t span = ClockLastCounter;
    state.offset = kept >= -span && kept <= span ? kept : 0;
    state.editField = ClockField::None;
}

void clockRead(ClockFields& out)
{
    struct tm t;
    const int64_t shown = hostSeconds(t) + state.offset;
    if (state.offset != 0 && shown >= 0 && shown <= ClockLastCounter) {
        clockFromCounter(static_cast<uint32_t>(shown), out);
        return;
    }
    out.hour = static_cast<int8_t>(t.tm_hour);
    out.minute = static_cast<int8_t>(t.tm_min);
    out.second = static_cast<int8_t>(t.tm_sec);
    out.day = static_cast<int8_t>(t.tm_mday);
    out.month = static_cast<int8_t>(t.tm_mon + 1);
    out.year = static_cast<int8_t>(t.tm_year - 100);
    out.weekday = static_cast<int8_t>(t.tm_wday);
}

void clockFromCounter(uint32_t t, ClockFields& out)
{
    out.second = static_cast<int8_t>(t % 60);
    t /= 60;
    out.minute = static_cast<int8_t>(t % 60);
    t /= 60;
    out.hour = static_cast<int8_t>(t % 24);
    const uint32_t days = t / 24;

    out.weekday = static_cast<int8_t>((days + 307) % 7);

    // Years start on 1 March, so the leap day is the last day of a year.
    const int32_t d = static_cast<int32_t>(days + 306);
    const int8_t y4 = static_cast<int8_t>((4 * d) / 1461);
    const int32_t r = d - (y4 * 1461 + 3) / 4;
    const int8_t m = static_cast<int8_t>((5 * r + 2) / 153);
    if (m <= 9) {
        out.year = static_cast<int8_t>(y4 - 1);
        out.month = static_cast<int8_t>(m + 3);
    } else {
        out.year = y4;
        out.month = static_cast<int8_t>(m - 9);
    }
    out.day = static_cast<int8_t>(r - (153 * m + 2) / 5 + 1);
}

uint32_t clockToCounter(const ClockFields& f)
{
    const int32_t c = f.month <= 2 ? 1 : 0;
    const int32_t mp = f.month + 12 * c - 3;
    const int32_t days = (f.day - 1) + (153 * mp + 2) / 5 + ((f.year + 1 - c) * 1461 + 3) / 4 - 306;
    return static_cast<uint32_t>(days) * 86400u + static_cast<uint32_t>(f.hour * 3600 + f.minute * 60 + f.second);
}

uint8_t daysInMonth(int8_t month, int8_t year)
{
    if (month < 1 || month > 12)
        return 31;
    if (month == 2)
        return year % 4 == 0 ? 29 : 28;
    return static_cast<uint8_t>((month >= 8 ? month + 1 : month) | 30);
}

uint32_t clockCounter() { return heldToCounter(hostSeconds() + state.offset); }
void clockSetCounter(uint32_t t) { setClock(t, hostSeconds()); }
int64_t clockOffset() { return state.offset; }

void clockSetField(uint8_t field, int8_t value)
{
    if (field >= FieldCount)
        return;
    setClockField([=](uint32_t now) { return withField(now, field, value); });
}

void clockAdjustField(uint8_t field, int8_t delta)
{
    if (field >= FieldCount)
        return;
    setClockField(
        [=](uint32_t now) { return withField(now, field, static_cast<int8_t>(fieldOf(now, field) + delta)); });
}

void clockEnterDigit(uint8_t field, int8_t digit)
{
    if (field >= FieldCount)
        return;
    setClockField([=](uint32_t now) {
        ClockFields f;
        clockFromCounter(now, f);
        int8_t tens = static_cast<int8_t>((fieldRef(f, field) % 10) * 10);
        if (tens > upperLimit(f, field))
            tens = 0;
        return withField(now, field, static_cast<int8_t>(tens + digit));
    });
}

uint8_t clockEditField() { return state.editField; }
void clockSetEditField(uint8_t field) { state.editField = field; }

void clockMoveEditField(int8_t delta)
{
    const int8_t n = static_cast<int8_t>(state.editField + delta);
    if (n < 0)
        state.editField = ClockField::None;
    else if (n > 6)
        state.editField = 0;
    else
        state.editField = static_cast<uint8_t>(n);
}
