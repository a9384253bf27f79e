// Keys held on a desktop with key auto-repeat, through the window's key
// handlers and the real tick scheduling on a clock the test turns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <memory>
#include <set>

#include "app/amp.h"
#include "core/platform.h"
#include "hooks.h"
#include "models/clock.h"
#include "panel.h"
#include "panel/panelclock.h"
#include "panel/panorin.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "store/settingsstore.h"

namespace {

int64_t now = 0;
int64_t testClock() { return now; }

// How the two events of one auto-repeat pair reach the window.
enum class Pair {
    Flagged,    // marked as auto-repeat; a tick runs between them
    Unflagged,  // plain events less than a tick apart, a millisecond boundary between them
};

class HeldKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        now = 0;
        panel::resetController();
        platformSetTime(panel::FixedTime);
        platformSeed(1);
        amp = std::make_unique<Amp>(SettingsStore::memory());
        amp->show();
        attachHost(amp->hostHooks());
        clock().setTimeSource(testClock);
        clock().startController();
    }
    void TearDown() override
    {
        detachHost();
        platformSetTime(-1);
    }

    PanelClock& clock() { return amp->ui().panorin->clock(); }

    // Lets ms milliseconds pass as the event loop would: the 1 ms timer while
    // it runs, a frame every 40 ms. Records every view a frame shows.
    void advance(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            ++now;
            platformSetTime(panel::FixedTime + now / 1000);
            if (clock().tickTimerActive())
                clock().tickTimerFired();
            if (now % 40 == 0) {
                clock().frameTimerFired();
                views.insert(getView());
            }
        }
    }

    void key(QEvent::Type type, int button, bool autoRepeat)
    {
        QKeyEvent event(type, Qt::Key_1 + button, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(amp.get(), &event);
    }

    void tap(int button)
    {
        key(QEvent::KeyPress, button, false);
        advance(150);
        key(QEvent::KeyRelease, button, false);
        advance(200);
    }

    // Holds a key for 1.5 s as the X server repeats it: after 500 ms a release
    // and press pair every 30 ms, then the real release.
    void holdRepeating(int button, Pair pair)
    {
        key(QEvent::KeyPress, button, false);
        advance(500);
        int held = 500;
        for (; held + 30 <= 1500; held += 30) {
            const bool flagged = pair == Pair::Flagged;
            key(QEvent::KeyRelease, button, flagged);
            if (flagged)
                advance(1);
            else
                ++now;
            key(QEvent::KeyPress, button, flagged);
            advance(flagged ? 29 : 30);
        }
        advance(1500 - held);
        key(QEvent::KeyRelease, button, false);
        advance(200);
    }

    QVariant stored(const char* key) { return amp->settingsStore()->value(QString::fromLatin1(key)); }

    std::unique_ptr<Amp> amp;
    std::set<ViewMode> views;
};

TEST_F(HeldKeys, HeldInIsOneLongPressEachTime)
{
    advance(200);
    for (Pair pair : {Pair::Flagged, Pair::Unflagged}) {
        SCOPED_TRACE(pair == Pair::Flagged ? "auto-repeat events" : "plain events");
        tap(panel::Stby);
        advance(1000);
        ASSERT_EQ(getView(), ViewMode::Tuner);
        views.clear();
        for (int i = 0; i < 3; ++i)
            holdRepeating(panel::In, pair);
        // Each hold is a long press: the clock, never the input.
        EXPECT_EQ(getView(), ViewMode::Time);
        EXPECT_EQ(clockEditField(), ClockField::None);
        EXPECT_EQ(views.count(ViewMode::Input), 0u);
        tap(panel::Stby);
        EXPECT_EQ(getView(), ViewMode::Standby);
        EXPECT_EQ(stored("0002").toInt(), 0);
    }
}

TEST_F(HeldKeys, HeldMoreOpensTheMenuAndNothingMore)
{
    // A hold without auto-repeat shows what the menu looks like when opened.
    advance(200);
    key(QEvent::KeyPress, panel::More, false);
    advance(1500);
    key(QEvent::KeyRelease, panel::More, false);
    advance(200);
    ASSERT_EQ(getView(), ViewMode::Menu);
    const MenuState opened = menuState();
    tap(panel::Back);  // at the top: back to stand-by
    ASSERT_EQ(getView(), ViewMode::Standby);

    for (Pair pair : {Pair::Flagged, Pair::Unflagged}) {
        SCOPED_TRACE(pair == Pair::Flagged ? "auto-repeat events" : "plain events");
        holdRepeating(panel::More, pair);
        EXPECT_EQ(getView(), ViewMode::Menu);
        EXPECT_EQ(menuState().parent, opened.parent);
        EXPECT_EQ(menuState().selected, opened.selected);
        EXPECT_EQ(menuState().editing, opened.editing);
        tap(panel::Back);
        EXPECT_EQ(getView(), ViewMode::Standby);
    }
}

}  // namespace
