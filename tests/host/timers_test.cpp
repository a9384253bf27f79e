// The real timers: the Controller's ticks follow the host clock, at 1 ms while
// a button is held and in a burst before each frame otherwise.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/amp.h"
#include "core/input.h"
#include "panel.h"
#include "panel/panorin.h"
#include "screens/manager.h"
#include "store/settingsstore.h"

namespace {

TEST(Timers, TicksFollowTheHostClockAndButtonsScanAtOneMillisecond)
{
    panel::resetController();
    Amp window;
    window.settingsStore()->clear();
    window.show();
    Panorin& display = *window.ui().panorin;
    display.startController();
    EXPECT_TRUE(display.frameTimerObject()->isActive());
    EXPECT_FALSE(display.tickTimerObject()->isActive());  // nothing held: no 1 ms wake-ups
    QTest::qWait(200);
    EXPECT_EQ(getView(), ViewMode::Standby);

    QTest::mousePress(window.ui().btn0, Qt::LeftButton);
    EXPECT_TRUE(display.tickTimerObject()->isActive());
    QTest::qWait(150);
    QTest::mouseRelease(window.ui().btn0, Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(getView(), ViewMode::Time);  // a short press of Stby woke the panel
    EXPECT_FALSE(display.tickTimerObject()->isActive());
    // 800 ms after the wake the time view gives way to the default view: the
    // countdown ran without the 1 ms timer.
    QTest::qWait(1200);
    EXPECT_EQ(getView(), ViewMode::Tuner);
}

}  // namespace
