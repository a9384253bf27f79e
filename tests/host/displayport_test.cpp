/*
 * Checks the pixels that drawing calls leave in the display widget's picture. Much of it draws
 * through the disp functions and reads the image back, comparing single pixels, the box around
 * everything lit, or the whole picture against a reference that QPainter paints block by block.
 * The panel is 480 x 320, a panel pixel is a 2 x 2 block and a 10 pixel border surrounds the
 * panel, so the picture is 980 x 660 and panel pixel (x, y) starts at (10 + 2x, 10 + 2y). The zoom
 * tests use a widget of their own, with another panel size and block sizes from 1 to 4.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include <algorithm>

#include "app/amp.h"
#include "core/displayport.h"
#include "gfx/data/geometry.h"
#include "panel/panorin.h"

namespace {

// GoogleTest builds a new fixture, and with it a new Amp, for each test. Drawing goes through the
// disp functions while reading goes through displayWidget.
struct DisplayPortTest : ::testing::Test {
    Amp window;
    void SetUp() override { window.show(); }
    const QImage& fb() { return displayWidget->image(); }
    // Takes framebuffer coordinates, not panel ones: panel pixel (5, 5) is read at (20, 20).
    QRgb at(int x, int y) { return fb().pixel(x, y); }
    // Framebuffer pixels that are not black.
    QRect inkBounds()
    {
        // Starts as a null rectangle, which is also the result when everything is black. QRect's |
        // gives the box around both operands, so gaps between separate marks are not visible in
        // the result.
        QRect r;
        for (int y = 0; y < fb().height(); ++y)
            for (int x = 0; x < fb().width(); ++x)
                if (fb().pixel(x, y) != qRgb(0, 0, 0))
                    r |= QRect(x, y, 1, 1);
        return r;
    }
};

TEST_F(DisplayPortTest, PixelIsATwoByTwoBlockInsideTheBorder)
{
    dispDrawPixel(0, 0, 0xFFFF);
    EXPECT_EQ(inkBounds(), QRect(10, 10, 2, 2));
    EXPECT_EQ(at(11, 11), qRgb(255, 255, 255));

    // The last panel pixel covers x 968 to 969 and y 648 to 649; one step further right or down is
    // already border.
    dispDrawPixel(479, 319, 0xFFFF);
    EXPECT_EQ(at(968, 648), qRgb(255, 255, 255));
    EXPECT_EQ(at(969, 649), qRgb(255, 255, 255));
    EXPECT_EQ(at(970, 649), qRgb(0, 0, 0));
    EXPECT_EQ(at(969, 650), qRgb(0, 0, 0));
}

TEST_F(DisplayPortTest, ColoursWidenRgb565)
{
    // Widening repeats a channel's top bits in its low ones. 0x8410 has red 16, green 32 and blue
    // 16: 16 << 3 | 16 >> 2 is 132 and 32 << 2 | 32 >> 4 is 130.
    struct Case {
        uint16_t c;
        QRgb rgb;
    } cases[] = {
        {0xF800, qRgb(255, 0, 0)},     {0x07E0, qRgb(0, 255, 0)}, {0x001F, qRgb(0, 0, 255)},
        {0x8410, qRgb(132, 130, 132)}, {0x0000, qRgb(0, 0, 0)},   {0x2124, qRgb(33, 36, 33)},
    };
    for (const Case& c : cases) {
        // The same pixel is reused, so the black case also shows that 0x0000 overwrites the colour
        // before it.
        dispDrawPixel(5, 5, c.c);
        EXPECT_EQ(at(20, 20), c.rgb) << std::hex << c.c;
    }
}

TEST_F(DisplayPortTest, RectangleCoversTwiceItsSize)
{
    dispFillRect(10, 20, 3, 2, 0xFFFF);
    EXPECT_EQ(inkBounds(), QRect(30, 50, 6, 4));
    // A zero width or height draws nothing, so the box stays as the first rectangle left it.
    dispFillRect(100, 100, 0, 5, 0xFFFF);
    dispFillRect(100, 100, 5, 0, 0xFFFF);
    EXPECT_EQ(inkBounds(), QRect(30, 50, 6, 4));
}

TEST_F(DisplayPortTest, DrawingOutsideThePanelReachesOnlyTheBorderOrNothing)
{
    // Filling the panel exactly, and its last pixel, must not count as outside.
    dispFillRect(0, 0, 480, 320, 0x0000);
    dispDrawPixel(479, 319, 0x0000);
    EXPECT_EQ(displayWidget->framebuffer().outsidePanelCount(), 0);
    // Panel -5 is framebuffer 10 - 10 = 0, so three panel pixels fill 0 to 5: wholly in the
    // border, yet visible.
    dispFillRect(-5, -5, 3, 3, 0xFFFF);
    EXPECT_EQ(inkBounds(), QRect(0, 0, 6, 6));
    dispFillRect(1000, 1000, 10, 10, 0xFFFF);
    dispFillRect(-300, 5, 10, 10, 0xFFFF);
    // Both colours are white, so the bits do not matter. At (484, 324) the image starts at
    // framebuffer (978, 658), and only 2 x 2 of its 4 x 16 pixels fit.
    MonoImage img = {reinterpret_cast<const uint8_t*>("\xff\xff"), 2, 8};
    dispDrawImage(&img, 484, 324, 0xFFFF, 0xFFFF);
    dispDrawImage(nullptr, 0, 0, 0xFFFF, 0);
    // The box around the two corner marks is the whole framebuffer.
    EXPECT_EQ(inkBounds(), QRect(0, 0, 980, 660) & (QRect(0, 0, 6, 6) | QRect(978, 658, 2, 2)));
    EXPECT_EQ(displayWidget->framebuffer().outsidePanelCount(),
              4);  // counted for the tests, the image without data not
}

TEST_F(DisplayPortTest, ImagePagesAndIgnoredBits)
{
    // 5 wide, 10 high: two pages; only bits 0 and 1 of the second page count.
    const uint8_t data[10] = {0x01, 0x00, 0x80, 0x00, 0x00, 0xFC, 0x01, 0x02, 0x03, 0xFF};
    // A byte holds eight rows of one column, bit 0 on top, and pages follow each other: the pixel
    // at column c, row r is bit r % 8 of byte (r / 8) * width + c.
    MonoImage img = {data, 5, 10};
    dispDrawImage(&img, 0, 0, 0xF800, 0x001F);
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    EXPECT_EQ(at(10, 10), red);        // page 0, column 0, bit 0
    EXPECT_EQ(at(10, 12), blue);       // page 0, column 0, bit 1
    EXPECT_EQ(at(14, 10 + 14), red);   // page 0, column 2, bit 7
    EXPECT_EQ(at(10, 10 + 16), blue);  // page 1, column 0: 0xFC has bits 0, 1 clear
    EXPECT_EQ(at(12, 10 + 16), red);   // page 1, column 1, bit 0
    EXPECT_EQ(at(18, 10 + 18), red);   // page 1, column 4, bit 1
    // Clear bits are painted blue, so a row drawn from the ignored bits would make this box taller
    // than 20, whatever its bits.
    EXPECT_EQ(inkBounds(), QRect(10, 10, 10, 20));
}

TEST_F(DisplayPortTest, BrightnessAppliesToNewDrawingOnly)
{
    // The factor is (level + 3) * 100 / 35 in whole numbers: level 3 gives 600 / 35 = 17 and level
    // 32 gives exactly 100, the unchanged colour. QColor::lighter darkens for factors below 100.
    struct Case {
        int level, factor;
    } factors[] = {{1, 11}, {3, 17}, {8, 31}, {16, 54}, {24, 77}, {31, 97}, {32, 100}};
    for (const Case& c : factors) {
        const QColor white(255, 255, 255);
        EXPECT_EQ(Framebuffer::convertColour(0xFFFF, c.level), white.lighter(c.factor).rgb()) << c.level;
    }
    dispDrawPixel(0, 0, 0xFFFF);
    dispSetBrightness(3);
    // The level is applied when a pixel is written, so the one drawn before the change stays
    // white.
    EXPECT_EQ(at(10, 10), qRgb(255, 255, 255));
    dispDrawPixel(1, 0, 0xFFFF);
    EXPECT_EQ(at(12, 10), QColor(255, 255, 255).lighter(17).rgb());
    EXPECT_NE(at(12, 10), qRgb(255, 255, 255));
    dispSetBrightness(32);
    dispDrawPixel(1, 0, 0xFFFF);
    EXPECT_EQ(at(12, 10), qRgb(255, 255, 255));
}

// The panel's dimmed colours are Qt 5.15's QColor::lighter, under every Qt:
// the same as QColor for every colour at every level (checked where QColor is
// Qt 5's), a digest of all of them (the same under Qt 6), and a few spelled out.
TEST(ColourConversion, SameForEveryQtVersion)
{
    const bool qt5 = QT_VERSION_MAJOR == 5;
    uint64_t digest = 0xcbf29ce484222325ull;
    int differ = 0;
    // Levels 1 to 32 go through all 65536 colours; the others take every seventh. The counter c is
    // wider than 16 bits because a uint16_t could never exceed 0xFFFF and the loop would not end.
    for (int level = -128; level <= 127; ++level)
        for (uint32_t c = 0; c <= 0xFFFF; c += (level >= 1 && level <= 32) ? 1 : 7) {
            const QRgb rgb = Framebuffer::convertColour(static_cast<uint16_t>(c), static_cast<int8_t>(level));
            // Each step multiplies what came before, so the digest depends on the order of levels
            // and colours. Reordering the loops, or changing the range or step for levels 1 to 32,
            // changes the expected value.
            if (level >= 1 && level <= 32)
                digest = (digest ^ rgb) * 0x100000001b3ull;
            if (qt5) {
                const int r5 = c >> 11, g6 = (c >> 5) & 0x3F, b5 = c & 0x1F;
                const QColor widened((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
                differ += rgb != widened.lighter((level + 3) * 100 / 35).rgb();
            }
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(digest, 0xc481b0c58f870b90ull) << std::hex << digest;
    // White at level 3 has factor 17, and 255 * 17 / 100 is 43, or 0x2b. The last case has a level
    // above 32, which the digest leaves out: its factor of 294 drives a mid grey to white.
    struct Case {
        uint16_t colour;
        int level;
        QRgb rgb;
    } cases[] = {
        {0xFFFF, 3, 0xff2b2b2b}, {0xF800, 8, 0xff4f0000},  {0x8410, 16, 0xff474647}, {0x07E0, 24, 0xff00c600},
        {0x001F, 1, 0xff00001c}, {0xFD20, 31, 0xfff8a100}, {0x0413, 6, 0xff002127},  {0x8410, 100, 0xffffffff},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Framebuffer::convertColour(c.colour, static_cast<int8_t>(c.level)), c.rgb)
            << std::hex << c.colour << " level " << std::dec << c.level;
}

// Direct writes give the pixels a painter gives for every colour and level.
TEST_F(DisplayPortTest, SamePixelsAsPaintingEachBlock)
{
    QImage reference(980, 660, QImage::Format_RGB32);
    reference.fill(Qt::black);
    QPainter painter(&reference);
    // The fixed seed and the wrapping unsigned arithmetic give the same 400 rectangles on every
    // run.
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint16_t c = static_cast<uint16_t>(seed >> 8);
        // The top five bits give 0 to 31, so the level is 1 to 32.
        const int8_t level = static_cast<int8_t>(1 + (seed >> 27));
        // With x at most 469 and y at most 309, a 3 x 2 rectangle stays inside the panel; the
        // border is left to other tests.
        const int x = static_cast<int>((seed >> 3) % 470), y = static_cast<int>((seed >> 13) % 310);
        dispSetBrightness(level);
        dispFillRect(static_cast<int16_t>(x), static_cast<int16_t>(y), 3, 2, c);
        const int r5 = c >> 11, g6 = (c >> 5) & 63, b5 = c & 31;
        QColor widened((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
        painter.fillRect(10 + 2 * x, 10 + 2 * y, 6, 4, widened.lighter((level + 3) * 100 / 35));
    }
    painter.end();
    EXPECT_TRUE(reference == fb());
}

// Images, inside the panel and reaching past the framebuffer, give the pixels
// of painting each 2 x 2 block in its colour.
TEST_F(DisplayPortTest, ImagesGiveTheSamePixelsAsPaintingEachBlock)
{
    QImage reference(980, 660, QImage::Format_RGB32);
    reference.fill(Qt::black);
    QPainter painter(&reference);
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // Large enough for the biggest image: 60 rows need 8 pages of at most 40 bytes.
    uint8_t data[64 * 8];
    for (int i = 0; i < 300; ++i) {
        const int w = 1 + next() % 40, h = 1 + next() % 60;
        // x runs from -30 to 509 and y from -40 to 359, so images can cross every edge of the
        // framebuffer. QPainter clips the reference in the same places.
        const int x = static_cast<int>(next() % 540) - 30, y = static_cast<int>(next() % 400) - 40;
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(next());
        const uint16_t c1 = static_cast<uint16_t>(next()), c2 = static_cast<uint16_t>(next());
        const int8_t level = static_cast<int8_t>(1 + next() % 32);
        dispSetBrightness(level);
        MonoImage image = {data, static_cast<int16_t>(w), static_cast<int16_t>(h)};
        dispDrawImage(&image, static_cast<int16_t>(x), static_cast<int16_t>(y), c1, c2);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                // Reads only rows below h, so random bits left over in the last page must not show
                // up in the drawn picture either.
                const bool on = (data[(r / 8) * w + c] >> (r % 8)) & 1;
                painter.fillRect(10 + 2 * (x + c), 10 + 2 * (y + r), 2, 2,
                                 QColor::fromRgb(Framebuffer::convertColour(on ? c1 : c2, level)));
            }
    }
    painter.end();
    EXPECT_TRUE(reference == fb());
}

// Drawing an image again where it already stands changes nothing; drawing it
// again after something covered part of it restores it.
TEST_F(DisplayPortTest, RedrawnImageRestoresWhatCoveredIt)
{
    const uint8_t data[6] = {0x0F, 0xF0, 0xAA, 0x55, 0xFF, 0x00};
    MonoImage img = {data, 6, 8};
    dispDrawImage(&img, 100, 50, 0xFFFF, 0x0000);
    // fb() refers to the live image, so a copy is needed to keep this state for the comparisons.
    const QImage first = fb().copy();
    dispDrawImage(&img, 100, 50, 0xFFFF, 0x0000);
    EXPECT_TRUE(fb() == first);

    dispFillRect(102, 52, 2, 2, 0xF800);
    EXPECT_FALSE(fb() == first);
    dispDrawImage(&img, 100, 50, 0xFFFF, 0x0000);
    EXPECT_TRUE(fb() == first);

    // Skips the first byte and starts one column further right: the same bits in the same place
    // but in green, covering all but the first column of the image.
    MonoImage other = {data + 1, 5, 8};
    dispDrawImage(&other, 101, 50, 0x07E0, 0x0000);
    dispDrawImage(&img, 100, 50, 0xFFFF, 0x0000);
    EXPECT_TRUE(fb() == first);

    // The same bits in other colours, or at another brightness, are drawn anew.
    dispDrawImage(&img, 100, 50, 0x001F, 0x0000);
    // The image's top left pixel, bit 0 of 0x0F, is set and so takes the first colour.
    EXPECT_EQ(at(10 + 200, 10 + 100), qRgb(0, 0, 255));
    dispSetBrightness(8);
    dispDrawImage(&img, 100, 50, 0x001F, 0x0000);
    EXPECT_EQ(at(10 + 200, 10 + 100), Framebuffer::convertColour(0x001F, 8));
}

TEST_F(DisplayPortTest, GeometryAndButtons)
{
    EXPECT_EQ(dispGeometry(), geometry480x320());
    EXPECT_EQ(dispGeometry()->area.width, 480);
    window.setButton(2, true);
    // Button n is bit n of the mask, so button 2 reads as 0x04.
    EXPECT_EQ(dispReadButtons(), 0x04);
    window.setButton(2, false);
    EXPECT_EQ(dispReadButtons(), 0);
}

// At every zoom, on a panel of another size, rectangles and images (drawn
// again over what covered them, and reaching into the border and past the
// framebuffer) give the pixels of painting each panel pixel as a zoom x zoom
// block; the panel as drawn reads back one pixel a panel pixel.
struct ZoomedPanel : ::testing::TestWithParam<int> {};

TEST_P(ZoomedPanel, SamePixelsAsPaintingEachBlock)
{
    const int zoom = GetParam();
    const QSize panel(160, 128);
    Panorin widget;
    widget.setPanel(panel, zoom);
    // The size depends on the panel and zoom, so it is asked for after setPanel. The border stays
    // 10 pixels at every zoom: 160 x 128 at zoom 3 gives 500 x 404.
    widget.resize(widget.framebufferSize());
    widget.show();
    ASSERT_EQ(widget.image().size(), QSize(160 * zoom + 20, 128 * zoom + 20));

    QImage reference(widget.image().size(), QImage::Format_RGB32);
    reference.fill(Qt::black);
    QPainter painter(&reference);
    auto paint = [&](int x, int y, int w, int h, QRgb rgb) {
        painter.fillRect(10 + zoom * x, 10 + zoom * y, zoom * w, zoom * h, QColor::fromRgb(rgb));
    };
    uint32_t seed = 4242u + static_cast<uint32_t>(zoom);
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // 30 rows need 4 pages of at most 24 bytes.
    uint8_t data[24 * 4];
    for (int i = 0; i < 300; ++i) {
        const int8_t level = static_cast<int8_t>(1 + next() % 32);
        widget.framebuffer().setBrightnessLevel(level);
        const int x = static_cast<int>(next() % 200) - 20, y = static_cast<int>(next() % 170) - 20;
        const int w = 1 + next() % 24, h = 1 + next() % 30;
        const uint16_t c1 = static_cast<uint16_t>(next()), c2 = static_cast<uint16_t>(next());
        if (next() % 3 == 0) {
            widget.framebuffer().fillPanelRect(x, y, w, h, c1);
            paint(x, y, w, h, Framebuffer::convertColour(c1, level));
            continue;
        }
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(next());
        const int times = 1 + next() % 2;  // twice: over a rectangle that covers part of it
        for (int t = 0; t < times; ++t) {
            widget.framebuffer().drawPanelImage(data, w, h, x, y, c1, c2);
            // The red patch is cut to the image's size, since red outside it would survive the
            // second drawing and the reference has none.
            if (t + 1 < times)
                widget.framebuffer().fillPanelRect(x, y, std::min(w, 2), std::min(h, 2), 0xF800);
        }
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const bool on = (data[(r / 8) * w + c] >> (r % 8)) & 1;
                paint(x + c, y + r, 1, 1, Framebuffer::convertColour(on ? c1 : c2, level));
            }
    }
    painter.end();
    EXPECT_TRUE(reference == widget.image());

    // Every reference block has a single colour, so one sample is enough; this takes its last
    // pixel. At zoom 4, panel x 1 covers 14 to 17 and is read at 17.
    const QImage drawn = widget.panelImage();
    ASSERT_EQ(drawn.size(), panel);
    int differ = 0;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            differ += drawn.pixel(x, y) != reference.pixel(10 + zoom * x + zoom - 1, 10 + zoom * y + zoom - 1);
    EXPECT_EQ(differ, 0);
}

// Range leaves out its end, so the zooms are 1 to 4.
INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedPanel, ::testing::Range(1, 5));

TEST(PanorinWidget, ResizeKeepsThePictureTopLeft)
{
    Panorin widget;
    widget.resize(100, 80);
    widget.show();
    ASSERT_EQ(widget.image().size(), QSize(100, 80));
    // Marks the picture directly, without a drawing call, so that only the resize can move or lose
    // the mark.
    const_cast<QImage&>(widget.image()).setPixel(5, 5, qRgb(255, 0, 0));
    // Grows the width and cuts the height at once; x 110 lies in the added strip, which must be
    // black.
    widget.resize(120, 60);
    QApplication::processEvents();
    ASSERT_EQ(widget.image().size(), QSize(120, 60));
    EXPECT_EQ(widget.image().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(widget.image().pixel(110, 10), qRgb(0, 0, 0));
}

}  // namespace
