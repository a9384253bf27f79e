// The sleep-timer screens, reached only with the remote control: their
// golden images are compared here; every other screen is a scenario file in
// tests/scenarios/screens.
#include <gtest/gtest.h>

#include "golden.h"
#include "panel.h"

namespace {

constexpr int SleepKey = 40;  // the remote's sleep-timer key

TEST(Gallery, SleepTimerSet)
{
    panel::Panel p;
    p.wake();
    p.remoteKey(SleepKey);  // the first press shows the timer
    p.remoteKey(SleepKey);  // the second sets it
    p.frames(30);
    EXPECT_TRUE(panel::matchesGolden(p.image(), "sleep-timer"));
}

TEST(Gallery, SleepTimerOff)
{
    panel::Panel p;
    p.wake();
    p.remoteKey(SleepKey);
    p.frames(5);
    EXPECT_TRUE(panel::matchesGolden(p.image(), "sleep-timer-off"));
}

}  // namespace
