/*
 * Checks the drawing primitives through a fake port that records the driver calls and keeps the
 * resulting panel pixels. The helpers offer two views of a drawing: the call lists show order,
 * overlap and coordinates off the panel, while the set of inked pixels shows only the final shape.
 * Lines and frames are mostly compared call by call, circles, rings and rounded frames by symmetry
 * and thickness. Tests that draw several times clear the fake in between, since both views
 * accumulate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "gfx/canvas.h"
#include "tests/support/fakeport.h"

namespace {

// inked() searches the panel for this value, so it must differ from fake::Unset.
constexpr uint16_t Ink = 0x07E0;

using Point = std::pair<int, int>;

// A recorded rectangle without its colour. Sizes may be zero, and positions may lie off the panel.
struct RectCall {
    int x, y, w, h;
    bool operator==(const RectCall& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Lets gtest print readable rectangles on failure. It is found by argument-dependent lookup, so it
// has to stay in the namespace of RectCall.
std::ostream& operator<<(std::ostream& os, const RectCall& r)
{
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

// Keeps the order of the calls, so comparing the result with a list also fixes the drawing order.
std::vector<RectCall> rectCalls()
{
    std::vector<RectCall> out;
    for (const fake::Call& c : fake::calls())
        if (c.kind == fake::Call::Rect)
            out.push_back({c.x, c.y, c.w, c.h});
    return out;
}

// Also in call order, with repeated points kept; the line tests rely on both.
std::vector<Point> pixelCalls()
{
    std::vector<Point> out;
    for (const fake::Call& c : fake::calls())
        if (c.kind == fake::Call::Pixel)
            out.push_back({c.x, c.y});
    return out;
}

// Every panel pixel drawn in Ink.
std::set<Point> inked()
{
    // Reads the final panel, so a pixel drawn twice looks the same as one drawn once, and ink of
    // an earlier shape would count as well.
    std::set<Point> out;
    for (int y = 0; y < fake::PanelHeight; ++y)
        for (int x = 0; x < fake::PanelWidth; ++x)
            if (fake::pixel(x, y) == Ink)
                out.insert({x, y});
    return out;
}

// How many times each pixel is covered by the recorded rectangles.
std::map<Point, int> coverage()
{
    // Unlike inked(), this exposes overlap as a count above 1. Right and lower edges are
    // exclusive, so a rectangle of zero width or height adds nothing.
    std::map<Point, int> out;
    for (const RectCall& r : rectCalls())
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                ++out[{x, y}];
    return out;
}

class GfxCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake is reset before gfxInit and the viewport then set to the full panel at 0,0, so
        // coordinates in the tests equal panel coordinates unless a test moves the viewport.
        fake::resetAll();
        gfxInit();
        gfxSetViewport({0, 0, 480, 320});
    }
};

}  // namespace

TEST_F(GfxCanvas, StateWithoutHooks)
{
    GfxContext* ctx = gfxContext();
    ASSERT_NE(ctx->canvas, nullptr);
    EXPECT_EQ(ctx->canvas->driver->width, 480);
    EXPECT_EQ(ctx->canvas->driver->height, 320);
    // The expected result is the argument itself, for negative distances too.
    EXPECT_EQ(gfxScroll(17), 17);
    EXPECT_EQ(gfxScroll(-3), -3);
    gfxSetRotate(true);
    EXPECT_EQ(ctx->canvas->rotate, 1);
    EXPECT_TRUE(gfxRotate());
    gfxSetRotate(false);
    EXPECT_FALSE(gfxRotate());
    // Covers the fixture's setup as well: initialising, scrolling, rotating and setting the
    // viewport must not draw.
    EXPECT_TRUE(fake::calls().empty());

    // A negative origin has to come back as given, neither clipped nor moved to the panel edge.
    gfxSetViewport({12, -7, 300, 200});
    const Rect v = gfxViewport();
    EXPECT_EQ(v.x, 12);
    EXPECT_EQ(v.y, -7);
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.height, 200);
    EXPECT_NE(gfxImageBuffer(), nullptr);
}

TEST_F(GfxCanvas, FillRectPassesZeroSizesAndDropsNegativeOnes)
{
    gfxFillRect(1, 2, -1, 5, Ink);
    gfxFillRect(1, 2, 5, -1, Ink);
    EXPECT_TRUE(fake::calls().empty());
    // A zero size still reaches the driver as a call. The frame test with thickness 0 expects its
    // four empty rectangles because of this.
    gfxFillRect(1, 2, 0, 5, Ink);
    EXPECT_EQ(rectCalls(), (std::vector<RectCall>{{1, 2, 0, 5}}));
}

TEST_F(GfxCanvas, ViewportOffsetsEveryPrimitive)
{
    gfxSetViewport({40, 80, 100, 100});
    gfxDrawPixel(0, 0, Ink);
    EXPECT_EQ(fake::pixel(40, 80), Ink);
    EXPECT_EQ(fake::pixel(0, 0), fake::Unset);

    // Drops the record of the single pixel above, which would otherwise lead the list of line
    // pixels below.
    fake::clearCalls();
    gfxFillRect(1, 2, 3, 4, Ink);
    gfxDrawLine(0, 0, 1, 1, Ink);
    // Only the position moves with the viewport: 1 + 40 and 2 + 80, while the size stays 3 x 4.
    EXPECT_EQ(rectCalls(), (std::vector<RectCall>{{41, 82, 3, 4}}));
    EXPECT_EQ(pixelCalls(), (std::vector<Point>{{40, 80}, {40, 81}, {41, 81}}));
}

// Both end points belong to the line, so the length is the distance plus one, and the rectangle
// starts at the smaller coordinate: from x 5 to x 1 gives x 1 and width 5.
TEST_F(GfxCanvas, AxisLinesAreOneRectangle)
{
    struct Case {
        int x0, y0, x1, y1;
        RectCall rect;
    } cases[] = {
        {3, 3, 3, 3, {3, 3, 1, 1}},     // a point
        {5, 2, 1, 2, {1, 2, 5, 1}},     // leftwards
        {1, 2, 5, 2, {1, 2, 5, 1}},
        {3, 7, 3, 4, {3, 4, 1, 4}},     // upwards
        {-4, 0, -4, 2, {-4, 0, 1, 3}},  // off the panel is passed on
    };
    for (const Case& c : cases) {
        fake::clearCalls();
        gfxDrawLine(c.x0, c.y0, c.x1, c.y1, Ink);
        EXPECT_EQ(rectCalls(), std::vector<RectCall>{c.rect}) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
        EXPECT_TRUE(pixelCalls().empty());
    }
}

TEST_F(GfxCanvas, SlopedLineWalk)
{
    gfxDrawLine(0, 0, 1, 1, Ink);
    // A perfect diagonal takes an extra pixel at 0,1, because here the walk steps down before it
    // steps right.
    EXPECT_EQ(pixelCalls(), (std::vector<Point>{{0, 0}, {0, 1}, {1, 1}}));

    fake::clearCalls();
    gfxDrawLine(0, 0, 10, 3, Ink);
    // One pixel per column, with the row nearest to 0.3 * x. The tie at x = 5, where the exact row
    // is 1.5, stays on row 1; row 2 starts at x = 6 with 1.8.
    const std::vector<Point> expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                                         {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
    EXPECT_EQ(pixelCalls(), expected);
    EXPECT_TRUE(rectCalls().empty());
}

TEST_F(GfxCanvas, SlopedLinesAreConnectedAndMeetBothEnds)
{
    // Shallow, steep, diagonal and reversed lines, so that both axes and both directions get to
    // lead.
    const int ends[][4] = {{0, 0, 7, 2},   {7, 2, 0, 0},    {3, 9, 8, 1}, {100, 50, 20, 90},
                           {5, 5, 6, 40},  {0, 10, 10, 0},  {1, 1, 2, 2}, {0, 0, 300, 299}};
    for (const auto& e : ends) {
        fake::clearCalls();
        gfxDrawLine(e[0], e[1], e[2], e[3], Ink);
        const std::vector<Point> p = pixelCalls();
        // Has to stop the test on failure, since front() and back() need a non-empty list.
        ASSERT_GE(p.size(), 2u);
        // The walk must run from the first end to the second, not merely touch both.
        EXPECT_EQ(p.front(), (Point{e[0], e[1]}));
        EXPECT_EQ(p.back(), (Point{e[2], e[3]}));
        for (size_t i = 1; i < p.size(); ++i) {
            // At most one step on either axis between neighbours, which rules out gaps in the
            // line.
            EXPECT_LE(std::abs(p[i].first - p[i - 1].first), 1);
            EXPECT_LE(std::abs(p[i].second - p[i - 1].second), 1);
        }
    }
}

TEST_F(GfxCanvas, VeryLongSlopedLineEnds)
{
    // Nearly all of this lies off the panel, so the recorded calls are examined and not the
    // pixels. The doubled span, 48000, exceeds the range of int16_t.
    gfxDrawLine(-12000, 5, 12000, 6, Ink);
    const std::vector<Point> p = pixelCalls();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.front(), (Point{-12000, 5}));
    EXPECT_EQ(p.back(), (Point{12000, 6}));
    EXPECT_EQ(p.size(), 24001u);  // one per column, the end point twice
}

TEST_F(GfxCanvas, FrameTilesTheBorderWithoutOverlap)
{
    // The last two kinds matter most: 6x6 with thickness 3 and 10x4 with thickness 2 leave no
    // interior, so the bars meet without a gap or an overlap.
    struct Case {
        int w, h, t;
    } cases[] = {{20, 12, 2}, {9, 7, 3}, {5, 5, 1}, {6, 6, 3}, {10, 4, 2}};
    for (const Case& c : cases) {
        fake::reset();
        gfxDrawFrame(10, 20, c.w, c.h, c.t, Ink);
        EXPECT_EQ(rectCalls().size(), 4u);
        const std::map<Point, int> cover = coverage();
        for (int y = 20; y < 20 + c.h; ++y)
            for (int x = 10; x < 10 + c.w; ++x) {
                // True within t pixels of an edge. For width 20 and t 2 these are columns 10, 11,
                // 28 and 29.
                const bool border = x < 10 + c.t || x >= 10 + c.w - c.t || y < 20 + c.t || y >= 20 + c.h - c.t;
                const auto it = cover.find({x, y});
                const int n = it == cover.end() ? 0 : it->second;
                EXPECT_EQ(n, border ? 1 : 0) << c.w << "x" << c.h << " t" << c.t << " at " << x << "," << y;
            }
        // The loop above looks only inside the box; comparing the total area also catches pixels
        // outside it. For 20x12 with t 2 it is 240 - 16 * 8 = 112.
        int total = 0;
        for (const auto& kv : cover)
            total += kv.second;
        EXPECT_EQ(total, c.w * c.h - (c.w - 2 * c.t) * (c.h - 2 * c.t));
    }
}

// The bars come in the order top, left, bottom, right, each shortened by t at one end so that they
// interlock. For width 4, height 10 and t 6 the top and bottom would be 4 - 6 = -2 wide and are
// dropped by gfxFillRect, while the sides keep 10 - 6 = 4 rows. The right bar then starts at 10 +
// 4 - 6 = 8, left of the frame.
TEST_F(GfxCanvas, FrameDegenerateThickness)
{
    struct Case {
        int w, h, t;
        std::vector<RectCall> rects;
    } cases[] = {
        // thicker than wide, not than high: left and right bars only
        {4, 10, 6, {{10, 26, 6, 4}, {8, 20, 6, 4}}},
        // thicker than high, not than wide: top and bottom
        {10, 4, 6, {{10, 20, 4, 6}, {16, 18, 4, 6}}},
        {10, 10, -1, {}},
        {4, 4, 5, {}},
        {8, 6, 0, {{10, 20, 8, 0}, {10, 20, 0, 6}, {10, 26, 8, 0}, {18, 20, 0, 6}}},
    };
    for (const Case& c : cases) {
        fake::clearCalls();
        gfxDrawFrame(10, 20, c.w, c.h, c.t, Ink);
        EXPECT_EQ(rectCalls(), c.rects) << c.w << "x" << c.h << " t" << c.t;
    }
}

TEST_F(GfxCanvas, FillCircleSmallAndNegativeRadius)
{
    gfxFillCircle(50, 60, 0, Ink);
    EXPECT_EQ(inked(), (std::set<Point>{{50, 60}}));

    fake::reset();
    gfxFillCircle(50, 60, 1, Ink);
    EXPECT_EQ(inked(), (std::set<Point>{{49, 60}, {50, 60}, {51, 60}, {50, 59}, {50, 61}}));

    fake::reset();
    // A negative radius leaves just the centre row, from 50 - 3 to 50 + 3, which is 7 pixels.
    gfxFillCircle(50, 60, -3, Ink);
    EXPECT_EQ(rectCalls(), (std::vector<RectCall>{{47, 60, 7, 1}}));
}

TEST_F(GfxCanvas, FillCircleIsASymmetricSolidDisc)
{
    const int xc = 100, yc = 80, r = 9;
    gfxFillCircle(xc, yc, r, Ink);
    EXPECT_TRUE(pixelCalls().empty());
    const std::set<Point> disc = inked();
    for (const Point& p : disc) {
        const int dx = p.first - xc, dy = p.second - yc;
        EXPECT_LE(std::abs(dx), r);
        EXPECT_LE(std::abs(dy), r);
        // Mirroring in x, mirroring in y and swapping the axes together give the full eightfold
        // symmetry.
        EXPECT_TRUE(disc.count({xc - dx, yc + dy}) && disc.count({xc + dx, yc - dy}) && disc.count({xc + dy, yc + dx}))
            << dx << "," << dy;
        // rows are solid from the centre outwards
        EXPECT_TRUE(disc.count({xc + (dx > 0 ? dx - 1 : dx < 0 ? dx + 1 : 0), p.second}));
    }
    for (int d = -r; d <= r; ++d) {
        // The disc reaches exactly r on both axes, so its diameter is 2 * 9 + 1 = 19 pixels.
        EXPECT_TRUE(disc.count({xc + d, yc}));
        EXPECT_TRUE(disc.count({xc, yc + d}));
    }
    EXPECT_FALSE(disc.count({xc + r, yc + r}));
}

TEST_F(GfxCanvas, RingIsSymmetricHollowAndInsideItsBox)
{
    const int xc = 200, yc = 150, r = 12, t = 3;
    gfxDrawRing(xc, yc, r, t, Ink);
    EXPECT_TRUE(pixelCalls().empty());
    const std::set<Point> ring = inked();
    ASSERT_FALSE(ring.empty());
    for (const Point& p : ring) {
        const int dx = p.first - xc, dy = p.second - yc;
        EXPECT_LE(std::abs(dx), r);
        EXPECT_LE(std::abs(dy), r);
        // Allows one pixel of rounding at the inner edge: no pixel may be nearer to the centre
        // than 12 - 3 - 1 = 8.
        EXPECT_GE(dx * dx + dy * dy, (r - t - 1) * (r - t - 1)) << dx << "," << dy;
        EXPECT_TRUE(ring.count({xc - dx, yc + dy}) && ring.count({xc + dx, yc - dy}) && ring.count({xc + dy, yc + dx}))
            << dx << "," << dy;
    }
    // On the axes the band is exactly t pixels thick.
    for (int d = 0; d <= r; ++d) {
        // With r 12 and t 3 the band covers distances 10, 11 and 12.
        const bool in = d > r - t;
        EXPECT_EQ(ring.count({xc + d, yc}) == 1, in) << d;
        EXPECT_EQ(ring.count({xc, yc - d}) == 1, in) << d;
    }
    // No gaps around the circle: every angle meets the band.
    for (int deg = 0; deg < 360; deg += 5) {
        bool hit = false;
        for (const Point& p : ring) {
            const double a = std::atan2(p.second - yc, p.first - xc) * 180.0 / 3.14159265358979;
            // remainder() folds the difference into -180..180, so -1 and 359 degrees count as the
            // same direction.
            const double diff = std::fabs(std::remainder(a - deg, 360.0));
            hit = hit || diff < 3.0;
        }
        EXPECT_TRUE(hit) << deg;
    }

    fake::reset();
    // Nothing at all is drawn here, whereas gfxFillCircle with a negative radius still draws its
    // centre row.
    gfxDrawRing(xc, yc, -1, 2, Ink);
    EXPECT_TRUE(fake::calls().empty());
}

TEST_F(GfxCanvas, RoundFrameIsSymmetricAndInsideItsBox)
{
    // An odd width and an even height, so the symmetry is tested with and without a middle pixel.
    const int x = 20, y = 30, w = 41, h = 24, t = 2, r = 6;
    gfxDrawRoundFrame(x, y, w, h, t, r, Ink);
    EXPECT_TRUE(pixelCalls().empty());
    const std::set<Point> frame = inked();
    for (const Point& p : frame) {
        EXPECT_GE(p.first, x);
        EXPECT_LT(p.first, x + w);
        EXPECT_GE(p.second, y);
        EXPECT_LT(p.second, y + h);
        // First and last column swap places: 2 * 20 + 41 - 1 = 80, so column 20 pairs with 60. For
        // rows the sum is 83, pairing 30 with 53.
        EXPECT_TRUE(frame.count({2 * x + w - 1 - p.first, p.second})) << p.first << "," << p.second;
        EXPECT_TRUE(frame.count({p.first, 2 * y + h - 1 - p.second})) << p.first << "," << p.second;
    }
    // Straight sides t thick, corners cut, inside empty.
    const int mx = x + w / 2, my = y + h / 2;
    // Walks inwards from the middle of the four sides: two pixels of line, then two that must be
    // empty.
    for (int d = 0; d < 4; ++d) {
        const bool in = d < t;
        EXPECT_EQ(frame.count({mx, y + d}) == 1, in);
        EXPECT_EQ(frame.count({mx, y + h - 1 - d}) == 1, in);
        EXPECT_EQ(frame.count({x + d, my}) == 1, in);
        EXPECT_EQ(frame.count({x + w - 1 - d, my}) == 1, in);
    }
    EXPECT_FALSE(frame.count({x, y}));
    EXPECT_FALSE(frame.count({x + w - 1, y + h - 1}));
    EXPECT_FALSE(frame.count({mx, my}));
    // The corner arcs join the straight sides.
    EXPECT_TRUE(frame.count({x + r, y}));
    EXPECT_TRUE(frame.count({x, y + r}));
}

TEST_F(GfxCanvas, RoundFrameWithoutRoomForSides)
{
    // Radius 0 is a square frame of single-pixel corners.
    gfxDrawRoundFrame(10, 10, 6, 5, 1, 0, Ink);
    // Built as a set, so the corners shared by a row and a column count once. The 6 x 5 box spans
    // columns 10 to 15 and rows 10 to 14.
    std::set<Point> expected;
    for (int i = 10; i < 16; ++i)
        expected.insert({i, 10}), expected.insert({i, 14});
    for (int j = 10; j < 15; ++j)
        expected.insert({10, j}), expected.insert({15, j});
    EXPECT_EQ(inked(), expected);

    // A negative radius skips the corners; a negative thickness the sides.
    fake::reset();
    gfxDrawRoundFrame(10, 10, 20, 20, -1, -1, Ink);
    EXPECT_TRUE(fake::calls().empty());
}
