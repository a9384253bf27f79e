#include <gtest/gtest.h>

#include <ctime>

#include "core/platform.h"
#include "models/clock.h"

namespace {

constexpr int64_t Epoch2000 = 946684800;  // 2000-01-01 00:00:00 UTC in Unix seconds

ClockFields fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    ClockFields f = {};
    f.year = static_cast<int8_t>(year);
    f.month = static_cast<int8_t>(month);
    f.day = static_cast<int8_t>(day);
    f.hour = static_cast<int8_t>(hour);
    f.minute = static_cast<int8_t>(minute);
    f.second = static_cast<int8_t>(second);
    return f;
}

void setClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    clockSetCounter(clockToCounter(fields(year, month, day, hour, minute, second)));
}

ClockFields now()
{
    ClockFields f;
    clockFromCounter(clockCounter(), f);
    return f;
}

::testing::AssertionResult sameDate(const ClockFields& f, int year, int month, int day, int hour, int minute,
                                    int second)
{
    if (f.year == year && f.month == month && f.day == day && f.hour == hour && f.minute == minute &&
        f.second == second)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got 20" << int(f.year) << "-" << int(f.month) << "-" << int(f.day)
                                         << " " << int(f.hour) << ":" << int(f.minute) << ":" << int(f.second);
}

}  // namespace

TEST(ClockCounter, StartsAtMidnightOnSaturdayFirstJanuary2000)
{
    EXPECT_EQ(clockCounter(), 0u);
    ClockFields f = now();
    EXPECT_TRUE(sameDate(f, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(f.weekday, 6);
}

TEST(ClockCounter, AgreesWithTheCalendarOnEveryDayOf2000To2099)
{
    const uint32_t lastDay = static_cast<uint32_t>(clockToCounter(fields(99, 12, 31)) / 86400);
    ASSERT_EQ(lastDay, 36524u);
    for (uint32_t day = 0; day <= lastDay; ++day) {
        // Sample a different second of each day, including both ends of the day.
        const uint32_t second = day % 3 == 0 ? 0 : day % 3 == 1 ? 86399 : (day * 7919u) % 86400;
        const uint32_t t = day * 86400 + second;
        ClockFields f;
        clockFromCounter(t, f);

        time_t unix = static_cast<time_t>(Epoch2000 + t);
        struct tm g;
        gmtime_r(&unix, &g);
        ASSERT_TRUE(sameDate(f, g.tm_year - 100, g.tm_mon + 1, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec))
            << "counter " << t;
        ASSERT_EQ(f.weekday, g.tm_wday) << "counter " << t;
        ASSERT_EQ(clockToCounter(f), t);
    }
}

TEST(ClockCounter, WeekdayFollowsTheDate)
{
    ClockFields f;
    clockFromCounter(clockToCounter(fields(30, 2, 28)), f);
    EXPECT_EQ(f.weekday, 4);  // Thursday
    clockFromCounter(clockToCounter(fields(24, 2, 29, 23, 59, 59)), f);
    EXPECT_EQ(f.weekday, 4);
}

TEST(ClockCounter, DayBeyondTheMonthCountsIntoTheNext)
{
    ClockFields f;
    clockFromCounter(clockToCounter(fields(23, 2, 31)), f);
    EXPECT_TRUE(sameDate(f, 23, 3, 3, 0, 0, 0));
    clockFromCounter(clockToCounter(fields(24, 2, 31)), f);
    EXPECT_TRUE(sameDate(f, 24, 3, 2, 0, 0, 0));
}

TEST(ClockDaysInMonth, FollowsTheCalendarAndGivesAMonthOutsideTheYear31Days)
{
    const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(daysInMonth(static_cast<int8_t>(m), 23), days[m]) << "month " << m;
    EXPECT_EQ(daysInMonth(2, 24), 29);
    EXPECT_EQ(daysInMonth(2, 0), 29);
    for (int m : {0, 13, -1, 33, 127, -128})
        EXPECT_EQ(daysInMonth(static_cast<int8_t>(m), 23), 31) << "month " << m;
}

TEST(ClockSetField, WrapsToTheOppositeLimit)
{
    struct Case {
        int year, month, day;
        uint8_t field;
        int value;
        int wantYear, wantMonth, wantDay, wantHour, wantMinute;
    };
    const Case cases[] = {
        {24, 2, 10, ClockField::Day, 30, 24, 2, 1, 12, 30},   // 30 > 29 in February 2024
        {24, 2, 10, ClockField::Day, 29, 24, 2, 29, 12, 30},  // leap day fits
        {23, 2, 10, ClockField::Day, 29, 23, 2, 1, 12, 30},   // 29 > 28 in February 2023
        {23, 4, 10, ClockField::Day, 0, 23, 4, 30, 12, 30},   // below 1 gives the month's last day
        {23, 5, 31, ClockField::Month, 2, 23, 3, 3, 12, 30},  // 31 February counts into March
        {23, 5, 10, ClockField::Month, 13, 23, 1, 10, 12, 30},
        {23, 5, 10, ClockField::Month, 0, 23, 12, 10, 12, 30},
        {23, 5, 10, ClockField::Year, 0, 99, 5, 10, 12, 30},  // 2000 cannot be set
        {23, 5, 10, ClockField::Year, 100, 1, 5, 10, 12, 30},
        {23, 5, 10, ClockField::Hour, 24, 23, 5, 10, 0, 30},
        {23, 5, 10, ClockField::Hour, -1, 23, 5, 10, 23, 30},
        {23, 5, 10, ClockField::Minute, 60, 23, 5, 10, 12, 0},
        {23, 5, 10, ClockField::Minute, -1, 23, 5, 10, 12, 59},
    };
    for (const Case& c : cases) {
        setClock(c.year, c.month, c.day, 12, 30, 45);
        clockSetField(c.field, static_cast<int8_t>(c.value));
        EXPECT_TRUE(sameDate(now(), c.wantYear, c.wantMonth, c.wantDay, c.wantHour, c.wantMinute, 45))
            << "field " << int(c.field) << " value " << c.value << " on 20" << c.year << "-" << c.month << "-"
            << c.day;
    }
}

TEST(ClockSetField, SecondsAlwaysBecomeZeroAndTheWeekdayCannotBeSet)
{
    for (int value : {0, 1, 30, 59, -1, 127}) {
        setClock(23, 5, 10, 12, 30, 45);
        clockSetField(ClockField::Second, static_cast<int8_t>(value));
        EXPECT_TRUE(sameDate(now(), 23, 5, 10, 12, 30, 0)) << "value " << value;
    }
    setClock(23, 5, 10, 12, 30, 45);
    const uint32_t before = clockCounter();
    for (int value : {0, 3, 6, -1})
        clockSetField(ClockField::Weekday, static_cast<int8_t>(value));
    clockAdjustField(ClockField::Weekday, 1);
    clockEnterDigit(ClockField::Weekday, 3);
    EXPECT_EQ(clockCounter(), before);
}

TEST(ClockSetField, IgnoresAFieldOutsideTheClock)
{
    setClock(23, 5, 10, 12, 30, 45);
    const uint32_t before = clockCounter();
    for (uint8_t field : {7, 8, 255}) {
        clockSetField(field, 1);
        clockAdjustField(field, 1);
        clockEnterDigit(field, 1);
    }
    EXPECT_EQ(clockCounter(), before);
}

TEST(ClockAdjustField, StepsWithWrapAround)
{
    setClock(23, 5, 10, 12, 58, 0);
    const int upward[] = {59, 0, 1};
    for (int want : upward) {
        clockAdjustField(ClockField::Minute, 1);
        EXPECT_EQ(now().minute, want);
    }
    const int downward[] = {0, 59, 58};
    for (int want : downward) {
        clockAdjustField(ClockField::Minute, -1);
        EXPECT_EQ(now().minute, want);
    }
    EXPECT_EQ(now().hour, 12);  // minutes wrap without carrying into the hour

    setClock(1, 6, 15);
    clockAdjustField(ClockField::Year, -1);
    EXPECT_EQ(now().year, 99);
    clockAdjustField(ClockField::Year, 1);
    EXPECT_EQ(now().year, 1);

    setClock(23, 5, 10);
    clockAdjustField(ClockField::Month, 10);
    EXPECT_EQ(now().month, 1);  // 15 is above 12, so the lower limit
}

TEST(ClockEnterDigit, TwoDigitsMakeAValueAndTooLargeTensAreDropped)
{
    setClock(23, 5, 10, 12, 0, 0);
    clockEnterDigit(ClockField::Hour, 2);
    EXPECT_EQ(now().hour, 22);
    clockEnterDigit(ClockField::Hour, 5);
    EXPECT_EQ(now().hour, 0);  // 25 > 23 wraps to 0

    setClock(23, 1, 10);
    clockEnterDigit(ClockField::Month, 2);
    EXPECT_EQ(now().month, 12);
    clockEnterDigit(ClockField::Month, 3);
    EXPECT_EQ(now().month, 3);  // tens 20 exceed 12

    setClock(23, 2, 3);
    clockEnterDigit(ClockField::Day, 1);
    EXPECT_EQ(now().day, 1);  // tens 30 exceed 28, so the digit alone
    clockEnterDigit(ClockField::Day, 9);
    EXPECT_EQ(now().day, 19);

    setClock(23, 5, 10);
    clockEnterDigit(ClockField::Year, 4);
    EXPECT_EQ(now().year, 34);
}

TEST(ClockEditField, StartsAtNoneAndCyclesThroughSevenPositions)
{
    EXPECT_EQ(clockEditField(), ClockField::None);
    clockMoveEditField(1);
    EXPECT_EQ(clockEditField(), 0);
    clockMoveEditField(-1);
    EXPECT_EQ(clockEditField(), 6);
    clockMoveEditField(-1);
    EXPECT_EQ(clockEditField(), 5);
    for (int want : {6, 0, 1, 2, 3, 4, 5, 6}) {
        clockMoveEditField(1);
        EXPECT_EQ(clockEditField(), want);
    }
    clockSetEditField(3);
    clockMoveEditField(10);
    EXPECT_EQ(clockEditField(), 0);
    clockSetEditField(200);  // set without checks
    EXPECT_EQ(clockEditField(), 200);
    clockMoveEditField(1);  // 201 is -55 as a signed byte
    EXPECT_EQ(clockEditField(), 6);
}

TEST(ClockRead, TakesTheHostLocalTime)
{
    struct tm t = {};
    t.tm_year = 123;
    t.tm_mon = 11;
    t.tm_mday = 25;
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 30;
    platformSetTime(static_cast<int64_t>(timegm(&t)));
    ClockFields f;
    clockRead(f);
    EXPECT_TRUE(sameDate(f, 23, 12, 25, 13, 45, 30));
    EXPECT_EQ(f.weekday, 1);  // Monday
    EXPECT_EQ(clockCounter(), 0u);  // reading leaves the counter alone
}
