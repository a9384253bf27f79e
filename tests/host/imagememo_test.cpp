// The memo of images the framebuffer shows as drawn.
#include <gtest/gtest.h>

#include "imagememo.h"

namespace {

constexpr int Cell = ImageMemo::CellSize;

// Two cells wide and one high, so positions that are multiples of Cell cover whole cells.
ImageMemo::Image image(int x, int y, uint64_t signature = 1, QRgb set = 0xffffffff, QRgb clear = 0xff000000)
{
    return {QRect(x, y, 2 * Cell, Cell), signature, set, clear};
}

struct ImageMemoTest : ::testing::Test {
    ImageMemo memo;
    void SetUp() override { memo.reset(QSize(980, 660)); }
};

TEST_F(ImageMemoTest, ShowsAnImageUntilPixelsUnderItChange)
{
    const ImageMemo::Image a = image(4 * Cell, 4 * Cell);
    EXPECT_FALSE(memo.shows(a));
    memo.drawn(a);
    EXPECT_TRUE(memo.shows(a));

    // The first change ends just before the image's top left corner and the second starts one
    // column past its right edge, so neither touches its cells.
    memo.changed(QRect(0, 0, 4 * Cell, 4 * Cell));  // the cells beside it
    memo.changed(QRect(6 * Cell, 4 * Cell, 5, 5));
    EXPECT_TRUE(memo.shows(a));

    // One changed pixel anywhere in the image is enough to forget it, until it is drawn again.
    memo.changed(QRect(6 * Cell - 1, 5 * Cell - 1, 1, 1));  // its last pixel
    EXPECT_FALSE(memo.shows(a));
    memo.drawn(a);
    EXPECT_TRUE(memo.shows(a));
}

TEST_F(ImageMemoTest, AnotherImageColourOrPlaceIsNotShown)
{
    memo.drawn(image(0, 0));
    // Each differs from the remembered image in one thing: signature, set colour, clear colour, x
    // or y.
    const ImageMemo::Image others[] = {
        image(0, 0, 2), image(0, 0, 1, 0xffff0000), image(0, 0, 1, 0xffffffff, 0xff0000ff), image(2, 0), image(0, Cell),
    };
    for (const ImageMemo::Image& other : others)
        EXPECT_FALSE(memo.shows(other)) << other.target.x() << "," << other.target.y();
    // Asking about the others must not disturb what is remembered.
    EXPECT_TRUE(memo.shows(image(0, 0)));
}

// A screen full of text (the setup menu draws some 300 glyphs a frame): nearly
// every glyph drawn again is known.
TEST_F(ImageMemoTest, RemembersHundredsOfImages)
{
    std::vector<ImageMemo::Image> images;
    for (int y = 0; y + Cell <= 660; y += Cell)
        for (int x = 0; x + 2 * Cell <= 980 && images.size() < 400; x += 2 * Cell)
            images.push_back(image(x, y, uint64_t(x / Cell % 5)));  // five glyphs over and over
    ASSERT_EQ(images.size(), 400u);
    for (const ImageMemo::Image& i : images)
        memo.drawn(i);
    size_t shown = 0;
    for (const ImageMemo::Image& i : images)
        shown += memo.shows(i);
    // Up to 10 of the 400 may be forgotten; a wrong "not shown" is tolerated here.
    EXPECT_GE(shown, 390u);
}

TEST_F(ImageMemoTest, ImagesOutsideTheFramebufferAndResizesAreForgotten)
{
    // Reaches x 990 and y 670, past 980 x 660, so it is not remembered although part of it lies
    // inside.
    const ImageMemo::Image outside = {QRect(970, 650, 20, 20), 1, 0, 0};
    memo.drawn(outside);
    EXPECT_FALSE(memo.shows(outside));
    memo.changed(QRect(-50, -50, 10, 10));  // ignored

    memo.drawn(image(0, 0));
    // A reset to the same size forgets everything too.
    memo.reset(QSize(980, 660));
    EXPECT_FALSE(memo.shows(image(0, 0)));
}

}  // namespace
