// The set clock in the real window: what the user sets is shown and runs on, a restart keeps
// it (key "clockOffset" of the group "host" in the settings file), and a bad kept offset
// counts as none.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>

#include "app/amp.h"
#include "core/controller.h"
#include "core/platform.h"
#include "golden.h"
#include "models/clock.h"
#include "panel.h"
#include "screens/manager.h"
#include "store/settingsstore.h"

using namespace panel;

namespace {

const QString OffsetKey = QStringLiteral("host/clockOffset");

ClockFields shown()
{
    ClockFields f;
    clockRead(f);
    return f;
}

::testing::AssertionResult showsTime(int year, int month, int day, int hour, int minute, int second)
{
    const ClockFields f = shown();
    if (f.year == year && f.month == month && f.day == day && f.hour == hour && f.minute == minute &&
        f.second == second)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows 20" << int(f.year) << "-" << int(f.month) << "-" << int(f.day) << " "
                                         << int(f.hour) << ":" << int(f.minute) << ":" << int(f.second);
}

// From the default view: long "In" opens the time view, ">>" moves to a field, the dial sets it.
void setHourAndYear(Panel& p)
{
    p.longPress(In);
    p.shortPress(Next);  // hour
    p.dial(1);
    p.dial(1);
    for (int i = 0; i < 5; ++i)
        p.shortPress(Next);  // minute, second, day, month, year
    ASSERT_EQ(clockEditField(), ClockField::Year);
    p.dial(1);
}

// Each program run starts from the Controller's power-on state, as a new process would.
class KeptClock : public ::testing::Test {
protected:
    void SetUp() override { controllerReset(); }
    static void restart() { controllerReset(); }
};

}  // namespace

// The fixed time is 2026-03-14 09:41:07 UTC (TZ=UTC).
TEST_F(KeptClock, SetHourAndYearAreShownAndRunOn)
{
    Panel p;
    p.wake();
    setHourAndYear(p);
    // Two hours on, one year on; the seconds ran on while the user set (3.4 s of presses).
    EXPECT_TRUE(showsTime(27, 3, 14, 11, 41, 10));
    p.frames(2);
    EXPECT_EQ(getView(), ViewMode::Time);
    EXPECT_TRUE(matchesGolden(p.image(), "clock-set"));
    EXPECT_EQ(p.window().settingsStore()->value(OffsetKey).toLongLong(), clockOffset());
    EXPECT_EQ(clockOffset(), 2 * 3600 + 365 * 86400);

    // A minute later, in stand-by, the set clock has run on.
    p.run(60000);
    p.shortPress(Stby);
    p.frames(5);
    EXPECT_EQ(getView(), ViewMode::Standby);
    EXPECT_TRUE(showsTime(27, 3, 14, 11, 42, 10));
    EXPECT_TRUE(matchesGolden(p.image(), "clock-set-standby"));
}

TEST_F(KeptClock, ARestartKeepsTheSetClock)
{
    int64_t offset = 0;
    {
        Panel p;
        p.wake();
        setHourAndYear(p);
        offset = clockOffset();
        ASSERT_NE(offset, 0);
    }
    // The next run, five hours later by the host's clock.
    restart();
    Panel again({}, FixedTime + 5 * 3600, 1, true);
    again.frames(2);
    EXPECT_EQ(clockOffset(), offset);
    EXPECT_EQ(platformClockOffset(), offset);
    EXPECT_TRUE(showsTime(27, 3, 14, 16, 41, 7));
}

TEST_F(KeptClock, ABadKeptOffsetCountsAsNone)
{
    const QVariant bad[] = {
        QStringLiteral("soon"),
        QStringLiteral(""),
        QStringLiteral("1e9"),
        QStringLiteral("12 hours"),
        QStringLiteral("99999999999999999999"),  // beyond 64 bits
        QStringLiteral("3155760000"),            // one second more than the counter's span
        QStringLiteral("-9223372036854775808"),
        QStringList{QStringLiteral("60"), QStringLiteral("60")},
        QVariant(1.5),
    };
    for (const QVariant& value : bad) {
        restart();
        {
            Panel p({{0x0020, 65516}});  // and a volume of -20, which must survive
            p.window().settingsStore()->setValue(OffsetKey, value);
            p.window().settingsStore()->sync();
        }
        restart();
        Panel again({}, FixedTime, 1, true);
        again.frames(2);
        EXPECT_EQ(clockOffset(), 0) << value.toString().toStdString();
        EXPECT_TRUE(showsTime(26, 3, 14, 9, 41, 7)) << value.toString().toStdString();
        EXPECT_EQ(again.window().settingsStore()->value(QStringLiteral("0020")).toInt(), 65516);
    }
    // A good offset with spaces around it (a hand-edited file) counts.
    restart();
    {
        Panel p;
        p.window().settingsStore()->setValue(OffsetKey, QStringLiteral(" 3600 "));
        p.window().settingsStore()->sync();
    }
    restart();
    Panel kept({}, FixedTime, 1, true);
    kept.frames(2);
    EXPECT_EQ(clockOffset(), 3600);
    EXPECT_TRUE(showsTime(26, 3, 14, 10, 41, 7));
}
