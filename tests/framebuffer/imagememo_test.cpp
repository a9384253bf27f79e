// The memo of images the framebuffer shows as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "panel/imagememo.h"

namespace {

constexpr int Cell = ImageMemo::CellSize;

// Glyphs: their bits differ from the first byte on (glyphs[0], [1]) or only
// in the last (glyphs[0], [2]).
const uint8_t glyphs[5][Cell] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9},
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
};

ImageMemo::Image image(int x, int y, int glyph = 0, uint32_t set = 0xffffffff, uint32_t clear = 0xff000000)
{
    return {PixelRect{x, y, 2 * Cell, Cell}, glyphs[glyph], sizeof glyphs[glyph], set, clear};
}

struct ImageMemoTest : ::testing::Test {
    ImageMemo memo;
    void SetUp() override { memo.reset(980, 660); }
};

TEST_F(ImageMemoTest, ShowsAnImageUntilPixelsUnderItChange)
{
    const ImageMemo::Image a = image(4 * Cell, 4 * Cell);
    EXPECT_FALSE(memo.shows(a));
    memo.drawn(a);
    EXPECT_TRUE(memo.shows(a));

    memo.changed(PixelRect{0, 0, 4 * Cell, 4 * Cell});  // the cells beside it
    memo.changed(PixelRect{6 * Cell, 4 * Cell, 5, 5});
    EXPECT_TRUE(memo.shows(a));

    memo.changed(PixelRect{6 * Cell - 1, 5 * Cell - 1, 1, 1});  // its last pixel
    EXPECT_FALSE(memo.shows(a));
    memo.drawn(a);
    EXPECT_TRUE(memo.shows(a));
}

// Many changes later: the change under the image lies further back than the
// changes the memo keeps one by one.
TEST_F(ImageMemoTest, AChangeLongAgoStillCounts)
{
    for (const bool under : {false, true}) {
        const ImageMemo::Image a = image(8 * Cell, 8 * Cell);
        memo.drawn(a);
        if (under)
            memo.changed(PixelRect{9 * Cell + 3, 8 * Cell + 2, 1, 1});
        for (int i = 0; i < 100; ++i)
            memo.changed(PixelRect{i % 4 * Cell, 0, 3, 3});
        EXPECT_EQ(memo.shows(a), !under) << "under: " << under;
    }
}

TEST_F(ImageMemoTest, AnotherImageColourOrPlaceIsNotShown)
{
    memo.drawn(image(0, 0));
    const ImageMemo::Image others[] = {
        image(0, 0, 1), image(0, 0, 2), image(0, 0, 0, 0xffff0000), image(0, 0, 0, 0xffffffff, 0xff0000ff),
        image(2, 0),    image(0, Cell),
    };
    for (const ImageMemo::Image& other : others)
        EXPECT_FALSE(memo.shows(other)) << other.target.x << "," << other.target.y;
    EXPECT_TRUE(memo.shows(image(0, 0)));
}

// The memo keeps the image's bits, not where they lay: a buffer the
// Controller fills again with another glyph is another image.
TEST_F(ImageMemoTest, BitsAreCopiedWhenDrawn)
{
    uint8_t buffer[Cell];
    std::copy(std::begin(glyphs[3]), std::end(glyphs[3]), buffer);
    const ImageMemo::Image drawn = {PixelRect{0, 0, 2 * Cell, Cell}, buffer, sizeof buffer, 0xffffffff, 0xff000000};
    memo.drawn(drawn);
    buffer[Cell - 1] ^= 1;
    EXPECT_FALSE(memo.shows(drawn));
    buffer[Cell - 1] ^= 1;
    EXPECT_TRUE(memo.shows(drawn));
}

// A digit that changes every frame: only the one drawn last shows.
TEST_F(ImageMemoTest, OnlyTheImageDrawnLastAtAPlaceShows)
{
    for (int frame = 0; frame < 4; ++frame) {
        const int glyph = frame % 2 ? 3 : 4;
        memo.changed(PixelRect{0, 0, 2 * Cell, Cell});
        memo.drawn(image(0, 0, glyph));
        EXPECT_TRUE(memo.shows(image(0, 0, glyph)));
        EXPECT_FALSE(memo.shows(image(0, 0, 7 - glyph)));
    }
}

// A screen full of text (the setup menu draws some 300 glyphs a frame): nearly
// every glyph drawn again is known.
TEST_F(ImageMemoTest, RemembersHundredsOfImages)
{
    std::vector<ImageMemo::Image> images;
    for (int y = 0; y + Cell <= 660; y += Cell)
        for (int x = 0; x + 2 * Cell <= 980 && images.size() < 400; x += 2 * Cell)
            images.push_back(image(x, y, x / Cell % 5));  // five glyphs over and over
    ASSERT_EQ(images.size(), 400u);
    for (const ImageMemo::Image& i : images)
        memo.drawn(i);
    size_t shown = 0;
    for (const ImageMemo::Image& i : images)
        shown += memo.shows(i);
    EXPECT_GE(shown, 390u);
}

// Its copies are all the heap it takes: a long session (the soak leaves the
// memo out of its growth check for this) fills the table and no more, and
// drawing the same images again takes nothing new.
TEST_F(ImageMemoTest, ItsCopiesTakeABoundedHeap)
{
    EXPECT_EQ(memo.keptBytes(), 0u);
    auto drawEverywhere = [this] {
        for (const uint32_t colour : {0xffffffffu, 0xff00ff00u, 0xff0000ffu})
            for (int y = 0; y + Cell <= 660; y += Cell)
                for (int x = 0; x + 2 * Cell <= 980; x += 2 * Cell)  // 1230 places
                    memo.drawn(image(x, y, (x + y) / Cell % 5, colour));
    };
    drawEverywhere();
    const size_t full = memo.keptBytes();
    EXPECT_GT(full, size_t(ImageMemo::Sets) * Cell);  // most of the table holds an image
    EXPECT_LE(full, size_t(2 * ImageMemo::Sets) * Cell);
    drawEverywhere();
    EXPECT_EQ(memo.keptBytes(), full);
}

TEST_F(ImageMemoTest, ImagesOutsideTheFramebufferAndResizesAreForgotten)
{
    const ImageMemo::Image outside = {PixelRect{970, 650, 20, 20}, glyphs[0], sizeof glyphs[0], 0, 0};
    memo.drawn(outside);
    EXPECT_FALSE(memo.shows(outside));
    memo.changed(PixelRect{-50, -50, 10, 10});  // ignored

    memo.drawn(image(0, 0));
    memo.reset(980, 660);
    EXPECT_FALSE(memo.shows(image(0, 0)));
}

}  // namespace
