// Repaints: the changed-area bookkeeping, and what the window actually shows
// after each frame (the offscreen platform's screen holds what was painted).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDial>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <random>

#include "amp.h"
#include "dirtyregion.h"
#include "models/spectrum.h"
#include "panel.h"
#include "panorin.h"
#include "screens/manager.h"

namespace {

TEST(DirtyRegion, OneRectangleABandFromTheLeftmostToTheRightmostChange)
{
    DirtyRegion d;
    d.reset(QSize(980, 660));
    EXPECT_TRUE(d.isEmpty());
    d.add(QRect(100, 3, 2, 2));
    d.add(QRect(5, 4, 3, 1));
    d.add(QRect(40, 20, 6, 30));  // three bands and part of a fourth
    EXPECT_FALSE(d.isEmpty());
    const QRegion expected = QRegion(5, 0, 97, 8) + QRegion(40, 16, 6, 40);
    EXPECT_TRUE((d.take() ^ expected).isEmpty());
    EXPECT_TRUE(d.isEmpty());
    EXPECT_TRUE(d.take().isEmpty());
}

TEST(DirtyRegion, ClipsToTheFramebufferAndItsLastShortBand)
{
    DirtyRegion d;
    d.reset(QSize(30, 20));        // bands of rows 0..7, 8..15, 16..19
    d.add(QRect(-10, -10, 5, 5));  // wholly outside
    d.add(QRect(25, 30, 4, 4));
    EXPECT_TRUE(d.isEmpty());
    d.add(QRect(20, 17, 50, 50));
    EXPECT_TRUE((d.take() ^ QRegion(20, 16, 10, 4)).isEmpty());
    d.add(QRect(0, 0, 0, 5));  // empty
    EXPECT_TRUE(d.isEmpty());
    d.reset(QSize());
    d.add(QRect(0, 0, 5, 5));
    EXPECT_TRUE(d.take().isEmpty());
}

TEST(DirtyRegion, RandomRectanglesAreAllCoveredWithinBounds)
{
    std::mt19937 rng(7);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const QRect bounds(0, 0, 980, 660);
    DirtyRegion d;
    d.reset(bounds.size());
    for (int round = 0; round < 200; ++round) {
        QRegion added;
        for (int i = pick(0, 300); i > 0; --i) {
            const QRect r(pick(-40, 1000), pick(-40, 680), pick(0, 60), pick(0, 60));
            d.add(r);
            added += r & bounds;
        }
        const QRegion taken = d.take();
        ASSERT_TRUE((taken - bounds).isEmpty()) << "round " << round;
        // In each band: exactly the columns from the leftmost to the rightmost
        // change.
        for (int top = 0; top < bounds.height(); top += DirtyRegion::BandHeight) {
            const QRect band = QRect(0, top, bounds.width(), DirtyRegion::BandHeight) & bounds;
            const QRect changed = (added & band).boundingRect();
            const QRegion expected =
                changed.isEmpty() ? QRegion() : QRegion(changed.left(), band.top(), changed.width(), band.height());
            ASSERT_TRUE(((taken & band) ^ expected).isEmpty()) << "round " << round << ", band at " << top;
        }
        ASSERT_TRUE(d.isEmpty());
    }
}

// What the screen shows of the display widget, once pending repaints are done.
QImage shown(panel::Panel& p)
{
    QCoreApplication::sendPostedEvents();
    QWidget& w = p.window();
    const QImage screen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return screen.copy(QRect(p.display().mapTo(&w, QPoint(0, 0)), p.display().size()));
}

// Any drawing without a repaint of what it changed leaves the window showing
// an old picture: after every frame of the spectrum in its three styles and of
// a random walk through the views from there, the window must show the
// framebuffer exactly.
TEST(Repaint, TheWindowShowsEveryFrameAsDrawn)
{
    panel::Panel p({{2, 1}});  // wakes into the spectrum
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window()));
    std::mt19937 rng(3);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int frames = 0;
    auto check = [&](int n) {
        for (; n > 0; --n, ++frames) {
            p.frames(1);
            const QImage screen = shown(p);
            if (screen != p.display().image())
                return ::testing::AssertionFailure() << "stale window after frame " << frames;
        }
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(check(5));
    p.shortPress(panel::Stby);
    ASSERT_TRUE(check(40));
    ASSERT_EQ(getView(), ViewMode::Spectrum);
    for (int mode = 0; mode < 3; ++mode) {
        spectrumData().mode = mode;
        ASSERT_TRUE(check(20));
    }
    for (int step = 0; step < 120; ++step) {
        if (pick(0, 2) == 0)
            p.hold(pick(0, 5), pick(0, 1) ? pick(60, 300) : pick(600, 900));
        else if (pick(0, 1) == 0)
            p.window().ui().dial->setValue(pick(0, 99));
        else
            p.remoteKey(pick(0, 41));
        ASSERT_TRUE(check(pick(1, 12)));
    }
}

}  // namespace
