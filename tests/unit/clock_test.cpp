/*
 * Tests a clock held as the host's local time plus an offset in seconds, and counted from the
 * start of 2000. Each test fixes the host time, sets the clock by counter, field or digit, and
 * reads it back either through the counter, with now(), or through clockRead, with shown(). Moving
 * the fixed host time stands for time passing. The platform keeps the offset too, and clockInit
 * takes it from there, which is how a set time survives clockReset. Conversions are checked
 * against the C library's calendar.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/platform.h"
#include "models/clock.h"
#include "tests/support/poweron.h"

namespace {

constexpr int64_t Epoch2000 = 946684800;  // 2000-01-01 00:00:00 UTC in Unix seconds
constexpr int64_t HostTime = 1773481267;  // 2026-03-14 (a Saturday) 09:41:07 UTC

// Each test starts from power-on with the host's clock fixed.
class FixedHostTime : public PowerOnTest {
protected:
    void SetUp() override
    {
        // The base goes first: resetAll puts the platform back on the running host clock, which
        // would undo a time fixed before it.
        PowerOnTest::SetUp();
        platformSetTime(HostTime);
    }
    // Returns to the running host clock, so the fixed time does not reach tests of other fixtures
    // in the same binary.
    void TearDown() override { platformSetTime(-1); }
};

using ClockCounter = FixedHostTime;
using ClockDaysInMonth = FixedHostTime;
using ClockSetField = FixedHostTime;
using ClockAdjustField = FixedHostTime;
using ClockEnterDigit = FixedHostTime;
using ClockEditField = FixedHostTime;
using ClockRead = FixedHostTime;
using ClockOffset = FixedHostTime;

// The host's local time at t as counter fields.
ClockFields local(int64_t t)
{
    time_t tt = static_cast<time_t>(t);
    struct tm l;
    // localtime_r follows the zone the tests run in, so expectations built from this hold wherever
    // that is.
    localtime_r(&tt, &l);
    ClockFields f = {};
    // tm_year counts from 1900 and the field from 2000, so 126 becomes 26; tm_mon starts at 0 and
    // the field at 1.
    f.year = static_cast<int8_t>(l.tm_year - 100);
    f.month = static_cast<int8_t>(l.tm_mon + 1);
    f.day = static_cast<int8_t>(l.tm_mday);
    f.hour = static_cast<int8_t>(l.tm_hour);
    f.minute = static_cast<int8_t>(l.tm_min);
    f.second = static_cast<int8_t>(l.tm_sec);
    f.weekday = static_cast<int8_t>(l.tm_wday);
    return f;
}

ClockFields shown()
{
    ClockFields f;
    clockRead(f);
    return f;
}

// Years count from 2000, so 23 means 2023. The weekday stays 0, because clockToCounter works from
// the date and time alone.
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

// Sets the whole time in one step. Going field by field would give results that depend on the
// order, since the day's limit follows the month and year already set.
void setClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    clockSetCounter(clockToCounter(fields(year, month, day, hour, minute, second)));
}

// Reads the counter and splits it, without going through clockRead as shown() does.
ClockFields now()
{
    ClockFields f;
    clockFromCounter(clockCounter(), f);
    return f;
}

::testing::AssertionResult sameDate(const ClockFields& f, int year, int month, int day, int hour, int minute,
                                    int second)
{
    // The weekday is not compared, so tests that care about it check it separately.
    if (f.year == year && f.month == month && f.day == day && f.hour == hour && f.minute == minute &&
        f.second == second)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got 20" << int(f.year) << "-" << int(f.month) << "-" << int(f.day)
                                         << " " << int(f.hour) << ":" << int(f.minute) << ":" << int(f.second);
}

}  // namespace

TEST_F(ClockCounter, ZeroIsMidnightOnSaturdayFirstJanuary2000)
{
    ClockFields f;
    clockFromCounter(0, f);
    EXPECT_TRUE(sameDate(f, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(f.weekday, 6);
}

TEST_F(ClockCounter, UnsetIsTheHostsLocalTime)
{
    EXPECT_EQ(clockOffset(), 0);
    EXPECT_EQ(clockCounter(), clockToCounter(local(HostTime)));
    // 61 seconds later the counter must have moved by 61, with the offset still 0.
    platformSetTime(HostTime + 61);
    EXPECT_EQ(clockCounter(), clockToCounter(local(HostTime)) + 61);
}

TEST_F(ClockCounter, AgreesWithTheCalendarOnEveryDayOf2000To2099)
{
    // The century has 75 years of 365 days and 25 of 366, which makes 36525 days, numbered 0 to
    // 36524.
    const uint32_t lastDay = static_cast<uint32_t>(clockToCounter(fields(99, 12, 31)) / 86400);
    ASSERT_EQ(lastDay, 36524u);
    for (uint32_t day = 0; day <= lastDay; ++day) {
        // Sample a different second of each day, including both ends of the day.
        const uint32_t second = day % 3 == 0 ? 0 : day % 3 == 1 ? 86399 : (day * 7919u) % 86400;
        // Day 1 takes second 86399, so t is 172799, the last second of 2 January 2000. The last
        // day starts at 3155673600, which fits in an unsigned 32-bit counter but not in a signed
        // one.
        const uint32_t t = day * 86400 + second;
        ClockFields f;
        clockFromCounter(t, f);

        time_t unix = static_cast<time_t>(Epoch2000 + t);
        struct tm g;
        // UTC on this side, because the counter has no zone; localtime_r would bring in the host's
        // zone and its summer time.
        gmtime_r(&unix, &g);
        ASSERT_TRUE(sameDate(f, g.tm_year - 100, g.tm_mon + 1, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec))
            << "counter " << t;
        ASSERT_EQ(f.weekday, g.tm_wday) << "counter " << t;
        // The way back must give the same counter, so both conversions are covered for each
        // sampled time.
        ASSERT_EQ(clockToCounter(f), t);
    }
}

TEST_F(ClockCounter, WeekdayFollowsTheDate)
{
    ClockFields f;
    clockFromCounter(clockToCounter(fields(30, 2, 28)), f);
    EXPECT_EQ(f.weekday, 4);  // Thursday
    // The last second of a leap day must still count as that day.
    clockFromCounter(clockToCounter(fields(24, 2, 29, 23, 59, 59)), f);
    EXPECT_EQ(f.weekday, 4);
}

TEST_F(ClockCounter, DayBeyondTheMonthCountsIntoTheNext)
{
    ClockFields f;
    // February 2023 has 28 days, so the 31st is three days over and becomes 3 March; in 2024 it is
    // two over, 2 March.
    clockFromCounter(clockToCounter(fields(23, 2, 31)), f);
    EXPECT_TRUE(sameDate(f, 23, 3, 3, 0, 0, 0));
    clockFromCounter(clockToCounter(fields(24, 2, 31)), f);
    EXPECT_TRUE(sameDate(f, 24, 3, 2, 0, 0, 0));
}

TEST_F(ClockDaysInMonth, FollowsTheCalendarAndGivesAMonthOutsideTheYear31Days)
{
    // Entry 0 is padding, so that a month number can be used as the index.
    const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(daysInMonth(static_cast<int8_t>(m), 23), days[m]) << "month " << m;
    EXPECT_EQ(daysInMonth(2, 24), 29);
    // Year 0 is 2000, a leap year because it divides by 400.
    EXPECT_EQ(daysInMonth(2, 0), 29);
    // 0 and 13 are the nearest months outside the year, 127 and -128 the ends of a signed byte.
    for (int m : {0, 13, -1, 33, 127, -128})
        EXPECT_EQ(daysInMonth(static_cast<int8_t>(m), 23), 31) << "month " << m;
}

TEST_F(ClockSetField, WrapsToTheOppositeLimit)
{
    struct Case {
        int year, month, day;
        uint8_t field;
        int value;
        int wantYear, wantMonth, wantDay, wantHour, wantMinute;
    };
    // A value above a field's range gives its lower limit and one below gives its upper limit,
    // with no carry: Hour 24 becomes 0 on the same day. Years that can be set run from 1 to 99, so
    // 0 gives 99 and 100 gives 1.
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
        // Set again for each case, as the setter works on the current date. The 45 seconds must
        // survive, since none of these cases sets the seconds.
        setClock(c.year, c.month, c.day, 12, 30, 45);
        clockSetField(c.field, static_cast<int8_t>(c.value));
        EXPECT_TRUE(sameDate(now(), c.wantYear, c.wantMonth, c.wantDay, c.wantHour, c.wantMinute, 45))
            << "field " << int(c.field) << " value " << c.value << " on 20" << c.year << "-" << c.month << "-"
            << c.day;
    }
}

TEST_F(ClockSetField, SecondsAlwaysBecomeZeroAndTheWeekdayCannotBeSet)
{
    for (int value : {0, 1, 30, 59, -1, 127}) {
        setClock(23, 5, 10, 12, 30, 45);
        // The value passed makes no difference: 30 or 127 gives zero just like 0 does.
        clockSetField(ClockField::Second, static_cast<int8_t>(value));
        EXPECT_TRUE(sameDate(now(), 23, 5, 10, 12, 30, 0)) << "value " << value;
    }
    setClock(23, 5, 10, 12, 30, 45);
    // The host time stands still here, so the counter can only differ later if one of the calls
    // changed it.
    const uint32_t before = clockCounter();
    for (int value : {0, 3, 6, -1})
        clockSetField(ClockField::Weekday, static_cast<int8_t>(value));
    clockAdjustField(ClockField::Weekday, 1);
    clockEnterDigit(ClockField::Weekday, 3);
    EXPECT_EQ(clockCounter(), before);
}

TEST_F(ClockSetField, IgnoresAFieldOutsideTheClock)
{
    setClock(23, 5, 10, 12, 30, 45);
    const uint32_t before = clockCounter();
    // Fields are numbered 0 to 6, so 7 is the first number outside.
    for (uint8_t field : {7, 8, 255}) {
        clockSetField(field, 1);
        clockAdjustField(field, 1);
        clockEnterDigit(field, 1);
    }
    EXPECT_EQ(clockCounter(), before);
}

TEST_F(ClockAdjustField, StepsWithWrapAround)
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
    // 1 - 1 is 0, below the lowest year that can be set, so it wraps to 99; one step up from there
    // gives 100 and wraps back to 1.
    clockAdjustField(ClockField::Year, -1);
    EXPECT_EQ(now().year, 99);
    clockAdjustField(ClockField::Year, 1);
    EXPECT_EQ(now().year, 1);

    setClock(23, 5, 10);
    clockAdjustField(ClockField::Month, 10);
    EXPECT_EQ(now().month, 1);  // 15 is above 12, so the lower limit
}

TEST_F(ClockEnterDigit, TwoDigitsMakeAValueAndTooLargeTensAreDropped)
{
    setClock(23, 5, 10, 12, 0, 0);
    // The new digit becomes the ones and the old ones digit moves up to the tens: hour 12 followed
    // by 2 gives 2 * 10 + 2 = 22. If the tens alone exceed the limit they are dropped. If they fit
    // but the sum does not, as with 25, the value wraps.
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
    // The old day 3 would become tens of 30. With the day now 1, the 9 that follows finds tens of
    // 10 and gives 19.
    clockEnterDigit(ClockField::Day, 1);
    EXPECT_EQ(now().day, 1);  // tens 30 exceed 28, so the digit alone
    clockEnterDigit(ClockField::Day, 9);
    EXPECT_EQ(now().day, 19);

    setClock(23, 5, 10);
    clockEnterDigit(ClockField::Year, 4);
    EXPECT_EQ(now().year, 34);
}

TEST_F(ClockEditField, StartsAtNoneAndCyclesThroughSevenPositions)
{
    EXPECT_EQ(clockEditField(), ClockField::None);
    // From None a step forward lands on the first field.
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
    // 3 + 10 is 13, above 6, and gives 0: a step past the end goes to the first position and is
    // not taken modulo 7, which would give 6.
    clockMoveEditField(10);
    EXPECT_EQ(clockEditField(), 0);
    clockSetEditField(200);  // set without checks
    EXPECT_EQ(clockEditField(), 200);
    clockMoveEditField(1);  // 201 is -55 as a signed byte
    // Being negative, -55 counts as below the first position and so gives the last.
    EXPECT_EQ(clockEditField(), 6);
}

TEST_F(ClockRead, TakesTheHostLocalTime)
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
    EXPECT_EQ(clockOffset(), 0);  // reading leaves the clock alone
}

TEST_F(ClockRead, ShowsTheSetTimeAndRunsOnFromIt)
{
    setClock(31, 7, 4, 22, 15, 0);  // 2031-07-04, a Friday
    ClockFields f = shown();
    EXPECT_TRUE(sameDate(f, 31, 7, 4, 22, 15, 0));
    EXPECT_EQ(f.weekday, 5);
    // Both jumps count from HostTime, the moment the clock was set, and not from each other:
    // 22:15:00 plus 3725 seconds is 23:17:05.
    platformSetTime(HostTime + 3725);  // 1 h 2 min 5 s later
    f = shown();
    EXPECT_TRUE(sameDate(f, 31, 7, 4, 23, 17, 5));
    platformSetTime(HostTime + 7200);  // past midnight: the next day
    f = shown();
    EXPECT_TRUE(sameDate(f, 31, 7, 5, 0, 15, 0));
    EXPECT_EQ(f.weekday, 6);
}

TEST_F(ClockSetField, StartsFromTheTimeShown)
{
    const ClockFields host = local(HostTime);
    // Nothing has been set yet, so the step starts from the host's time; the year below then
    // builds on the changed hour.
    clockAdjustField(ClockField::Hour, 1);
    EXPECT_TRUE(sameDate(shown(), host.year, host.month, host.day, host.hour + 1, host.minute, host.second));
    clockSetField(ClockField::Year, 30);
    EXPECT_TRUE(sameDate(shown(), 30, host.month, host.day, host.hour + 1, host.minute, host.second));
    ClockFields set = host;
    set.hour = static_cast<int8_t>(host.hour + 1);
    set.year = 30;
    // Both changes end up in one offset: the set time's counter less the host's. It is computed in
    // 64 bits, as the difference may be negative.
    EXPECT_EQ(clockOffset(), static_cast<int64_t>(clockToCounter(set)) - clockToCounter(host));
    platformSetTime(HostTime + 10);  // the set clock runs on with the host
    EXPECT_TRUE(sameDate(shown(), 30, host.month, host.day, host.hour + 1, host.minute, host.second + 10));
}

TEST_F(ClockOffset, IsKeptByThePlatformAndTakenAtStart)
{
    setClock(40, 2, 29, 6, 30, 0);
    // Setting the clock hands the offset to the platform at once, with no separate save.
    EXPECT_EQ(platformClockOffset(), clockOffset());
    EXPECT_NE(clockOffset(), 0);
    clockReset();  // power cut: the Controller forgets, the battery-backed clock does not
    EXPECT_TRUE(sameDate(shown(), local(HostTime).year, local(HostTime).month, local(HostTime).day,
                         local(HostTime).hour, local(HostTime).minute, local(HostTime).second));
    platformSetTime(HostTime + 90);
    // Takes the offset back from the platform. The host has moved on 90 seconds meanwhile, so
    // 06:30:00 has become 06:31:30.
    clockInit();
    EXPECT_TRUE(sameDate(shown(), 40, 2, 29, 6, 31, 30));
}

TEST_F(ClockOffset, OneOutsideTheCountersSpanCountsAsNone)
{
    // An offset leads from one counter value to another, so one larger than the whole span cannot
    // be valid in either direction.
    const int64_t span = ClockLastCounter;
    // The first two lie one second past the limits. INT64_MIN has no positive counterpart, so a
    // check that negates it would overflow.
    for (int64_t bad : {span + 1, -span - 1, INT64_MAX, INT64_MIN, int64_t{1} << 40}) {
        platformSetClockOffset(bad);
        clockInit();
        EXPECT_EQ(clockOffset(), 0) << bad;
        EXPECT_EQ(clockCounter(), clockToCounter(local(HostTime))) << bad;
    }
    platformSetClockOffset(-span);  // the largest that counts
    clockInit();
    EXPECT_EQ(clockOffset(), -span);
}

TEST_F(ClockRead, SetTimeOutsideTheCountersYearsShowsTheHostTime)
{
    // 2026 moved back 30 years is 1996, which the counter cannot hold: the host's time shows.
    platformSetClockOffset(-30 * 36525 / 100 * 86400);
    // The offset is -10957 days, well within the span, so clockInit accepts it. The fallback to
    // the host's time happens when the clock is read.
    clockInit();
    const ClockFields host = local(HostTime);
    EXPECT_TRUE(sameDate(shown(), host.year, host.month, host.day, host.hour, host.minute, host.second));
}

// The offset is one of wall-clock time: a clock set across a change of daylight-saving time
// shows what was set, and keeps doing so.
TEST_F(ClockSetField, AcrossDaylightSavingTheSetHourStays)
{
    const char* old = getenv("TZ");
    // A copy, because the setenv below may replace the text that old points to. After that, old
    // serves only to tell whether TZ was set.
    const std::string saved = old ? old : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take up the new zone before local times are worked out.
    tzset();
    // 2026-03-14 10:41:07 CET; set the month to July (CEST).
    clockSetField(ClockField::Month, 7);
    ClockFields f = shown();
    // The zone is one hour ahead of UTC in March and two in July. An offset applied to UTC and
    // then converted with July's rule would show 11:41, so this expects the hour as it was set.
    EXPECT_TRUE(sameDate(f, 26, 7, 14, 10, 41, 7));
    platformSetTime(HostTime + 60);
    f = shown();
    EXPECT_TRUE(sameDate(f, 26, 7, 14, 10, 42, 7));
    // TZ and the library's zone go back to what they were, as later tests in the same process use
    // local time. A TZ that was not set is removed and not left empty, which is a different
    // setting.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
