// The real timers: the Controller's ticks follow the host clock, at 1 ms while
// a button is held and in a burst before each frame otherwise.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/amp.h"
#include "core/input.h"
#include "panel.h"
#include "panel/panelclock.h"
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
    PanelClock& clock = window.ui().panorin->clock();
    clock.startController();
    EXPECT_TRUE(clock.frameTimerActive());
    EXPECT_FALSE(clock.tickTimerActive());  // nothing held: no 1 ms wake-ups
    QTest::qWait(200);
    EXPECT_EQ(getView(), ViewMode::Standby);

    QTest::mousePress(window.ui().btn0, Qt::LeftButton);
    EXPECT_TRUE(clock.tickTimerActive());
    QTest::qWait(150);
    QTest::mouseRelease(window.ui().btn0, Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(getView(), ViewMode::Time);  // a short press of Stby woke the panel
    EXPECT_FALSE(clock.tickTimerActive());
    // 800 ms after the wake the time view gives way to the default view: the
    // countdown ran without the 1 ms timer.
    QTest::qWait(1200);
    EXPECT_EQ(getView(), ViewMode::Tuner);
}

}  // namespace
