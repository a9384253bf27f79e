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

#include "app/amp.h"
#include "models/spectrum.h"
#include "panel.h"
#include "panel/dirtyregion.h"
#include "panel/panorin.h"
#include "screens/manager.h"

namespace {

constexpr int Tile = DirtyRegion::TileWidth;
constexpr int Band = DirtyRegion::BandHeight;

bool sameRegion(const QRegion& a, const QRegion& b) { return (a ^ b).isEmpty(); }

// The repaint account in Qt's terms, as the widget hands it to Qt.
struct Dirty : DirtyRegion {
    void reset(QSize size) { DirtyRegion::reset(size.width(), size.height()); }
    void add(const QRect& r) { DirtyRegion::add({r.x(), r.y(), r.width(), r.height()}); }
    QRegion take()
    {
        std::vector<QRect> rects;
        for (const PixelRect& r : DirtyRegion::take())
            rects.emplace_back(r.x, r.y, r.width, r.height);
        QRegion region;
        region.setRects(rects.data(), int(rects.size()));
        return region;
    }
};

TEST(DirtyRegion, MarksTheTilesOfEachChangeAndJoinsCloseOnes)
{
    Dirty d;
    d.reset(QSize(980, 660));
    EXPECT_TRUE(d.isEmpty());
    d.add(QRect(Tile + 3, 3, 2, 2));                            // one tile of band 0
    d.add(QRect(Tile * (DirtyRegion::MergeGap + 2), 4, 1, 1));  // MergeGap tiles further: joined
    d.add(QRect(Tile * 20, 2, 1, 1));                           // far away: a rectangle of its own
    QRegion taken = d.take();
    EXPECT_TRUE(sameRegion(
        taken, QRegion(Tile, 0, Tile * (DirtyRegion::MergeGap + 2), Band) + QRegion(Tile * 20, 0, Tile, Band)));
    EXPECT_EQ(taken.rectCount(), 2);
    EXPECT_TRUE(d.isEmpty());
    EXPECT_TRUE(d.take().isEmpty());

    // Bands with the same runs make one rectangle; a change across a tile
    // border marks both tiles.
    d.add(QRect(Tile - 1, Band + 1, 2, 3 * Band));
    taken = d.take();
    EXPECT_TRUE(sameRegion(taken, QRegion(0, Band, 2 * Tile, 4 * Band)));
    EXPECT_EQ(taken.rectCount(), 1);
}

TEST(DirtyRegion, ClipsToTheFramebufferItsLastTileAndItsLastBand)
{
    Dirty d;
    d.reset(QSize(Tile + 10, Band + 4));  // the last tile 10 wide, the last band 4 high
    d.add(QRect(-10, -10, 5, 5));         // wholly outside
    d.add(QRect(Tile + 20, Band + 10, 4, 4));
    EXPECT_TRUE(d.isEmpty());
    d.add(QRect(Tile + 2, Band + 1, 50, 50));
    EXPECT_TRUE(sameRegion(d.take(), QRegion(Tile, Band, 10, 4)));
    d.add(QRect(0, 0, 0, 5));  // empty
    EXPECT_TRUE(d.isEmpty());
    d.reset(QSize());
    d.add(QRect(0, 0, 5, 5));
    EXPECT_TRUE(d.take().isEmpty());
}

// A framebuffer wider than 64 tiles keeps its marks in several words a band.
TEST(DirtyRegion, RandomRectanglesAreCoveredByTheirTilesOnly)
{
    std::mt19937 rng(7);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (const QSize size : {QSize(980, 660), QSize(64 * Tile * 2 + 50, 300)}) {
        const QRect bounds(QPoint(0, 0), size);
        Dirty d;
        d.reset(size);
        for (int round = 0; round < 200; ++round) {
            QRegion added;
            for (int i = pick(0, 300); i > 0; --i) {
                const QRect r(pick(-40, size.width() + 20), pick(-40, size.height() + 20), pick(0, 60), pick(0, 60));
                d.add(r);
                added += r & bounds;
            }
            const QRegion taken = d.take();
            ASSERT_TRUE((added - taken).isEmpty()) << "round " << round;
            ASSERT_TRUE((taken - bounds).isEmpty()) << "round " << round;
            // Within a band, only the tiles from the first to the last change.
            for (int top = 0; top < size.height(); top += Band) {
                const QRect band = QRect(0, top, size.width(), Band) & bounds;
                const QRect changed = (added & band).boundingRect();
                const QRect tiles(changed.left() / Tile * Tile, band.top(),
                                  (changed.right() / Tile + 1) * Tile - changed.left() / Tile * Tile, band.height());
                const QRegion allowed = changed.isEmpty() ? QRegion() : QRegion(tiles & bounds);
                ASSERT_TRUE(((taken & band) - allowed).isEmpty()) << "round " << round << ", band at " << top;
                ASSERT_EQ((taken & band).isEmpty(), changed.isEmpty()) << "round " << round << ", band at " << top;
            }
            // Each of the region's rectangles covers a change.
            for (const QRect& r : taken)
                ASSERT_TRUE(added.intersects(r)) << "round " << round;
            ASSERT_TRUE(d.isEmpty());
        }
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

// Painting into an image of another format goes through the painter and
// gives the same picture.
TEST(Repaint, RenderingIntoAnotherFormatGivesTheFramebuffer)
{
    panel::Panel p({{2, 1}});
    p.frames(3);
    QImage rendered(p.display().size(), QImage::Format_RGB888);
    rendered.fill(Qt::red);
    p.display().render(&rendered);
    EXPECT_TRUE(rendered == p.display().image().convertToFormat(QImage::Format_RGB888));
}

}  // namespace
