// Pause, step and resume on the real timers, with a clock the test moves:
// paused, neither ticks nor frames run; a step is 40 ticks and one frame;
// resuming owes nothing for the pause; buttons held across it settle.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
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

int64_t now = 0;
int64_t testClock() { return now; }

struct Pause : ::testing::Test {
    Amp* window = nullptr;
    PanelClock* clock = nullptr;
    std::unique_ptr<QSignalSpy> frames;

    void SetUp() override
    {
        panel::resetController();
        now = 1000;
        window = new Amp;
        window->settingsStore()->clear();
        window->show();
        clock = &window->ui().panorin->clock();
        clock->setTimeSource(testClock);
        clock->startController();
        frames = std::make_unique<QSignalSpy>(clock, &PanelClock::frameDrawn);
    }
    void TearDown() override
    {
        frames.reset();
        delete window;
    }
    // The frame timer's due: the clock moves on by ms first.
    void frame(int ms = 40)
    {
        now += ms;
        clock->frameTimerFired();
    }
    void tick(int ms = 1)
    {
        now += ms;
        clock->tickTimerFired();
    }
};

TEST_F(Pause, StopsTicksAndFramesStepsOneFrameAndResumesOwingNothing)
{
    frame();
    ASSERT_EQ(clock->tickCount(), 40u);
    ASSERT_EQ(frames->count(), 1);

    now += 15;  // ticks owed at the pause are run then
    clock->pause();
    EXPECT_EQ(clock->tickCount(), 55u);
    EXPECT_FALSE(clock->frameTimerActive());
    EXPECT_FALSE(clock->tickTimerActive());
    frame(5000);  // a late timeout changes nothing
    tick();
    EXPECT_EQ(clock->tickCount(), 55u);
    EXPECT_EQ(frames->count(), 1);

    clock->step();
    EXPECT_EQ(clock->tickCount(), 95u);
    EXPECT_EQ(frames->count(), 2);
    EXPECT_TRUE(clock->isPaused());

    now += 10000;
    clock->resume();
    EXPECT_TRUE(clock->frameTimerActive());
    frame();
    EXPECT_EQ(clock->tickCount(), 135u);  // only the 40 ms since the resume
    EXPECT_EQ(frames->count(), 3);
    clock->step();  // running: no step
    EXPECT_EQ(frames->count(), 3);
}

// Stby pressed before the pause and released during it: the scan sees the
// release on the next step, the press wakes the panel, and once resumed the
// 1 ms scan stops as soon as everything has settled.
TEST_F(Pause, AButtonHeldAcrossThePauseSettles)
{
    frame();
    frame();
    ASSERT_EQ(getView(), ViewMode::Standby);
    QTest::mousePress(window->ui().btn0, Qt::LeftButton);
    for (int ms = 0; ms < 100; ++ms)
        tick();
    clock->pause();
    QTest::mousePress(window->ui().btn3, Qt::LeftButton);  // pressed and released within the pause: unseen
    QTest::mouseRelease(window->ui().btn3, Qt::LeftButton);
    QTest::mouseRelease(window->ui().btn0, Qt::LeftButton);
    EXPECT_FALSE(clock->tickTimerActive());
    EXPECT_NE(inputScanner()->lastButtons, 0);  // the scan still sees Stby held
    clock->step();
    clock->step();
    clock->step();
    EXPECT_EQ(getView(), ViewMode::Time);
    EXPECT_EQ(inputScanner()->lastButtons, 0);

    clock->resume();
    EXPECT_TRUE(clock->tickTimerActive());
    tick();
    EXPECT_FALSE(clock->tickTimerActive());
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(getView(), ViewMode::Tuner);  // the wake went on as usual
}

}  // namespace
