/*
 * Draws the name editor on the fake panel and checks its parts: the title, the name with its
 * cursor block, and the column on the right that shows the alphabet around the selected glyph.
 * Tests change the name through the editor model, draw, and compare boxes of pixels, mostly in
 * coordinates relative to the editor area. A drawing with true enters the view and adds the title,
 * while one with false updates only what changed. Several tests therefore compare an updated
 * picture with one entered afresh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/nameedit.h"
#include "screens/manager.h"
#include "screens/nameeditscreen.h"
#include "tests/support/fakeport.h"

namespace {

// Editor area of the 480 x 320 set: 400 x 160 at (40, 80), 32-pixel glyphs.
constexpr int Ox = 40;
constexpr int Oy = 80;
constexpr int W = 400;
constexpr int H = 160;
constexpr int B = 32;
// (160 - 32) / 2 = 64, the middle of five 32-pixel rows, which leaves the selector two glyphs
// above and two below the selected one.
constexpr int F = (H - B) / 2;  // text row
constexpr int Spacing = 3;      // U+2008 in the editor font

uint16_t colour(int i) { return colorScheme()->color[i]; }

// Counts pixels of a colour in a box given in editor coordinates.
int count(int x0, int y0, int x1, int y1, uint16_t c)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += fake::pixel(Ox + x, Oy + y) == c;
    return n;
}

// True when the matching pixels equal the area of the box, whose right and bottom ends are
// excluded.
bool all(int x0, int y0, int x1, int y1, uint16_t c) { return count(x0, y0, x1, y1, c) == (x1 - x0) * (y1 - y0); }

std::vector<uint16_t> box(int x0, int y0, int x1, int y1)
{
    std::vector<uint16_t> p;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            p.push_back(fake::pixel(Ox + x, Oy + y));
    return p;
}

class NameEditScreen : public ::testing::Test {
protected:
    int c = 0;  // width of the font's first glyph
    int e = 0;  // selector column
    // Left edge of the separator bar, which runs up to e.
    int bar = 0;

    void SetUp() override
    {
        fake::resetAll();
        initDisplay();
        const GeometrySet* g = geometry480x320();
        gfxSetViewport(g->editorArea);
        gfxSetFont(g->editorFont);
        // Guards the access to the first entry in the next line.
        ASSERT_GT(g->editorFont->glyphCount, 0);
        c = g->editorFont->entries[0].glyph->width;
        // The selector is one and a half glyphs wide and the bar a quarter. A glyph width of 20
        // would give e = 370 and bar = 365.
        e = W - 3 * c / 2;
        bar = e - c / 4;
    }

    static void open(const char* name)
    {
        // Opening looks up the selected glyph in the current font, so this must not depend on what
        // the last drawing left set.
        gfxSetFont(geometry480x320()->editorFont);
        nameEditOpen(name, 30, 18);
    }

    // Entering the view, then one ordinary frame.
    static void enterView()
    {
        clearArea();
        drawNameEditScreen(true);
        drawNameEditScreen(false);
    }

    // Moves in steps that fit an int8_t, at most ten of them.
    static void selectIndex(int index)
    {
        for (int i = 0; i < 10 && nameEditor().selected != index; ++i) {
            int d = index - nameEditor().selected;
            nameEditAdjust(static_cast<int8_t>(d > 127 ? 127 : d < -128 ? -128 : d));
        }
        ASSERT_EQ(nameEditor().selected, index);
    }
};

TEST_F(NameEditScreen, SelectorShowsSpacesBeyondTheAlphabet)
{
    const uint16_t band = colour(Colour::Panel);
    const uint16_t dimmed = colour(Colour::Dimmed);
    open("");

    selectIndex(0);
    enterView();
    // With index 0 in the middle row, the two rows above it, y 0 to 63, have no glyph to show.
    EXPECT_TRUE(all(e, 0, W, 2 * B, band)) << "two spaces above the first glyph";
    EXPECT_GT(count(e, F + B, W, F + 2 * B, dimmed), 0) << "the next glyph below";

    selectIndex(nameEditor().maxSelected);
    // Drawn without clearing, so the glyphs shown before must be wiped by the update itself.
    drawNameEditScreen(false);
    EXPECT_TRUE(all(e, F + B, W, H, band)) << "two spaces below the last glyph";
    EXPECT_GT(count(e, F, W, F + B, colour(Colour::Foreground)), 0) << "the selected glyph";
    EXPECT_GT(count(e, F - B, W, F, dimmed), 0) << "the glyph before it";
    EXPECT_TRUE(all(bar, 0, e, H, band)) << "separator bar";
}

TEST_F(NameEditScreen, EmptyNameShowsOnlyTheCursorBlock)
{
    open("");
    enterView();
    // The cursor block is as wide as the spacing, 3 pixels, and stands at the left edge because no
    // name precedes it.
    EXPECT_TRUE(all(0, F, Spacing, F + B, colour(Colour::Foreground)));
    EXPECT_TRUE(all(Spacing, F, bar, F + B, colour(Colour::Background)));
    fake::savePng("nameedit_empty.png");
}

TEST_F(NameEditScreen, DeletingLeavesNoRemains)
{
    open("Пилот FM");
    enterView();
    nameEditDelete();
    nameEditDelete();
    drawNameEditScreen(false);
    // Only the text row left of the bar is compared, because the two names open with different
    // glyphs selected, M and the space.
    std::vector<uint16_t> afterDelete = box(0, F, bar, F + B);

    open("Пилот ");
    enterView();
    EXPECT_TRUE(afterDelete == box(0, F, bar, F + B));
    // Guards against two blank rows passing as equal.
    EXPECT_GT(count(0, F, bar, F + B, colour(Colour::Foreground)), 100);
}

TEST_F(NameEditScreen, DrawsOnlyWhatChanged)
{
    open("Relax");
    enterView();
    fake::clearCalls();
    drawNameEditScreen(false);
    EXPECT_TRUE(fake::calls().empty()) << "nothing changed";

    nameEditAdjust(+1);  // the selector moves, the name stays
    fake::clearCalls();
    drawNameEditScreen(false);
    ASSERT_FALSE(fake::calls().empty());
    // Calls are recorded in panel coordinates, so the selector starts at Ox + e. The bar to its
    // left must not be drawn again either.
    for (const fake::Call& call : fake::calls())
        EXPECT_GE(call.x, Ox + e) << "only the selector";
    // Saved before enterView clears and redraws the area.
    const std::vector<uint16_t> moved = box(0, 0, W, H);
    enterView();
    EXPECT_TRUE(moved == box(0, 0, W, H)) << "as if drawn from scratch";

    nameEditAdd();  // a longer name: the name and all that follows it
    drawNameEditScreen(false);
    const std::vector<uint16_t> added = box(0, 0, W, H);
    enterView();
    EXPECT_TRUE(added == box(0, 0, W, H));
}

TEST_F(NameEditScreen, TitleOnlyOnEnteringTheView)
{
    open("Relax");
    clearArea();
    // An ordinary frame must leave the title out, even on a cleared area.
    drawNameEditScreen(false);
    EXPECT_TRUE(all(0, 0, 200, B, colour(Colour::Background)));

    drawNameEditScreen(true);
    EXPECT_TRUE(all(0, 0, Spacing, B, colour(Colour::Panel))) << "title margin";
    EXPECT_GT(count(0, 0, 200, B, colour(Colour::Foreground)), 50) << "title text";
}

TEST_F(NameEditScreen, DrawsInsideTheFrame)
{
    textSetLanguage(Language::Russian);
    open("Радио Рекорд FM");
    clearArea();
    fake::clearCalls();
    drawNameEditScreen(true);
    // 30 steps of 5 carry the selector up to 150 glyphs onward, so glyphs of many widths pass
    // through the column.
    for (int i = 0; i < 30; ++i) {
        nameEditAdjust(+5);
        drawNameEditScreen(false);
    }
    // The spacer behind a wide selector glyph may reach two pixels into the
    // gap before the frame line, never onto it.
    for (const fake::Call& call : fake::calls()) {
        // Only rectangles and images are checked against the editor area.
        if (call.kind != fake::Call::Rect && call.kind != fake::Call::Image)
            continue;
        EXPECT_GE(call.x, Ox);
        EXPECT_GE(call.y, Oy);
        // The right end is excluded: 40 + 400 + 3 = 443 lets a call cover x 442 but not the frame
        // line at 443.
        EXPECT_LE(call.x + call.w, Ox + W + 3);
        EXPECT_LE(call.y + call.h, Oy + H);
    }
    // Runs six pixels past the area at both ends, from y 74 to 245, and stops at the first broken
    // pixel.
    for (int y = Oy - 6; y < Oy + H + 6; ++y)
        ASSERT_EQ(fake::pixel(Ox + W + 3, y), colour(Colour::Foreground)) << "frame line at y " << y;
    EXPECT_TRUE(all(W - 1, 0, W, H, colour(Colour::Panel))) << "the band reaches the right edge";
    fake::savePng("nameedit_cyrillic.png");
}

}  // namespace
