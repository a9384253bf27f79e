/*
 * Puts the menu model into a chosen state, draws it on a fake 480 x 320 panel, and checks the
 * pixels and the recorded drawing calls. The menu state, tuner settings and panel are shared
 * globals, so the fixture resets the fakes and sets up a ten-line menu before each test, and the
 * coordinates below hold only for that set-up. Helpers move the selection through the same calls
 * that the tests use, then the screen is drawn. Partial updates are judged by comparing the panel
 * with one that was cleared and drawn from scratch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/tuner.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"
#include "screens/menuscreen.h"
#include "tests/support/fakeport.h"

namespace {

// 480 x 320: a 32-pixel title, 28-pixel item rows, ten of them at the bottom.
constexpr int Width = 480;
constexpr int Height = 320;
constexpr int Row = 28;
constexpr int WindowTop = Height - 10 * Row;  // 40
// Halfway between the bottom of the title at 32 and WindowTop at 40, so background rows remain on
// both sides of the line.
constexpr int Separator = 36;                 // (320 + 32 - 280) / 2

uint16_t fore() { return colorScheme()->color[Colour::Foreground]; }
uint16_t back() { return colorScheme()->color[Colour::Background]; }

// Copies the whole panel row by row, so that two drawings can be compared with ==.
std::vector<uint16_t> panel()
{
    std::vector<uint16_t> p;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            p.push_back(fake::pixel(x, y));
    return p;
}

// The end x1 is excluded, as in all the helpers here. An empty range counts as true, so swapped
// bounds would pass unnoticed.
bool rowIs(int y, int x0, int x1, uint16_t colour)
{
    for (int x = x0; x < x1; ++x)
        if (fake::pixel(x, y) != colour)
            return false;
    return true;
}

bool boxIs(int x0, int y0, int x1, int y1, uint16_t colour)
{
    for (int y = y0; y < y1; ++y)
        if (!rowIs(y, x0, x1, colour))
            return false;
    return true;
}

// Text is checked by a minimum count of foreground pixels, which keeps the tests independent of
// exact glyph shapes.
int countColour(int x0, int y0, int x1, int y1, uint16_t colour)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += fake::pixel(x, y) == colour;
    return n;
}

class MenuScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that it cannot undo what initDisplay and the line count set up.
        fake::resetAll();
        initDisplay();
        menuSetLineCount(10);
    }

    // Makes id the selected item without opening it. The ASSERT returns only from this helper, so
    // the calling test goes on after a failure.
    static void focus(uint8_t id)
    {
        // Selecting the item that is already selected opens it for editing, which the tests below
        // use on purpose. Moving to item 1 or 2 first avoids that here.
        if (menuState().selected == id)
            menuSelect(id == 1 ? 2 : 1);
        menuSelect(id);
        // menuSelect may leave another item selected, so the rest of the way is made in single
        // steps, at most MenuListSlots of them.
        for (int i = 0; i < MenuListSlots && menuState().selected != id; ++i)
            menuAdjust(+1);
        ASSERT_EQ(menuState().selected, id);
    }

    // Opens a submenu in two steps: its item gets the focus, then menuSelect receives whatever
    // menuSelectTarget names for that selection. The menu's parent must then be the submenu's id.
    static void enter(uint8_t submenu)
    {
        focus(submenu);
        menuSelect(menuSelectTarget());
        ASSERT_EQ(menuState().parent, submenu);
    }

    // What the screen manager does when the submenu changes.
    static void redraw()
    {
        // drawMenuScreen skips what has not changed since the last drawing, so the area must be
        // cleared first to get a complete picture.
        clearArea();
        drawMenuScreen();
    }
};

TEST_F(MenuScreen, SettingsLayout)
{
    menuSelect(2);
    redraw();

    EXPECT_GT(countColour(2, 0, 200, 32, fore()), 50) << "title";
    EXPECT_TRUE(boxIs(0, 32, Width, Separator, back()));
    EXPECT_TRUE(rowIs(Separator, 0, Width, fore())) << "separator";
    EXPECT_TRUE(boxIs(0, Separator + 1, Width, WindowTop, back()));

    // Language, the first line, is framed; the next one is not.
    EXPECT_TRUE(rowIs(WindowTop, 0, Width, fore()));
    // The frame is one pixel thick and lies inside the item's own row: y 40 and 67, x 0 and 479.
    // Row 68 already belongs to the next item.
    EXPECT_TRUE(rowIs(WindowTop + Row - 1, 0, Width, fore()));
    EXPECT_TRUE(boxIs(0, WindowTop, 1, WindowTop + Row, fore()));
    EXPECT_TRUE(boxIs(Width - 1, WindowTop, Width, WindowTop + Row, fore()));
    EXPECT_TRUE(rowIs(WindowTop + Row, 0, Width, back()));
    EXPECT_TRUE(boxIs(0, WindowTop + Row, 1, WindowTop + 2 * Row, back()));

    // Eight lines; the last two rows of the window stay empty.
    for (int line = 0; line < 8; ++line)
        EXPECT_GT(countColour(4, WindowTop + line * Row + 2, 200, WindowTop + line * Row + 26, fore()), 20)
            << "line " << line;
    // Eight rows end at 40 + 8 x 28 = 264, so 264 to 319 must be background.
    EXPECT_TRUE(boxIs(0, WindowTop + 8 * Row, Width, Height, back()));
    fake::savePng("menu_settings.png");
}

// Each case draws a state, changes it by one step, draws again without clearing, and expects the
// same panel as a fresh drawing. Leftovers of the old frame or of a longer old value, such as the
// second digit when 10 becomes 9, would make the two differ.
TEST_F(MenuScreen, UpdatesLeaveNoRemains)
{
    struct Case {
        const char* name;
        uint8_t id;
        int16_t start;
        int16_t delta;
        bool edit;
    } cases[] = {
        {"frame moves down", 19, 0, +1, false},
        {"frame wraps to the top", 27, 0, +1, false},
        {"10 to 9", 27, 10, -1, true},
        {"Stations to Grid", 23, 1, -1, true},
        {"Scan step 100kHz to 50kHz", 21, 1, -1, true},
    };
    for (const Case& c : cases) {
        // The start value goes into all three settings, so one table can serve items that show
        // different ones.
        tunerState().settings.volume = static_cast<uint8_t>(c.start);
        tunerState().settings.mode = c.start;
        tunerState().settings.stepSetting = c.start;
        focus(c.id);
        // The second select opens the item, so that menuAdjust changes its value and does not move
        // the frame.
        if (c.edit)
            menuSelect(c.id);
        redraw();
        menuAdjust(c.delta);
        drawMenuScreen();
        // Saved before redraw, which overwrites the panel.
        std::vector<uint16_t> updated = panel();
        redraw();
        EXPECT_TRUE(updated == panel()) << c.name;
        // Ends the editing, because otherwise the steps in focus would change a value in the next
        // case and not move the selection.
        menuState().editing = 0;
    }
}

TEST_F(MenuScreen, DrawsOnlyTheLinesThatChanged)
{
    tunerState().settings.volume = 10;
    focus(27);  // the last of ten lines
    menuSelect(27);
    redraw();
    // Forgets the calls of the full drawing, so that only those of the next drawMenuScreen are
    // counted.
    fake::clearCalls();
    drawMenuScreen();
    EXPECT_TRUE(fake::calls().empty()) << "nothing changed";

    menuAdjust(+1);
    fake::clearCalls();
    drawMenuScreen();
    ASSERT_FALSE(fake::calls().empty());
    // The last of ten rows starts at 40 + 9 x 28 = 292, so no call may start above that.
    for (const fake::Call& c : fake::calls())
        EXPECT_GE(c.y, WindowTop + 9 * Row) << "only the edited line";

    // A new brightness shows in what is drawn after it: everything again.
    sendBrightness(static_cast<int8_t>(fake::brightness() == 20 ? 21 : 20));
    const std::vector<uint16_t> before = panel();
    fake::clearCalls();
    drawMenuScreen();
    int title = 0;
    // Calls above y 36 belong to the title area, so at least one of them shows that the redraw
    // went beyond the item rows.
    for (const fake::Call& c : fake::calls())
        title += c.y < Separator;
    EXPECT_GT(title, 0);
    EXPECT_TRUE(before == panel());  // the fake panel keeps colours as sent
}

TEST_F(MenuScreen, OnlyTheEditedValueIsInverted)
{
    tunerState().settings.volume = 10;
    focus(27);  // the last of ten lines
    // 40 + 252 + 2 = 294. The value box is 24 pixels high and ends at 318, just inside the frame
    // line at 319.
    const int top = WindowTop + 9 * Row + 2;
    // "   10" with margins: 2 + 5 x 10 + 4 x 2 + 2 pixels ending at x = 478.
    const int valueLeft = 478 - 62;

    redraw();
    // Both points lie in the value's margins, where no glyph draws, so they show the plain
    // background before editing.
    EXPECT_EQ(fake::pixel(477, top + 10), back());
    EXPECT_EQ(fake::pixel(valueLeft, top + 10), back());

    menuSelect(27);
    // Drawn without clearing, so the inversion has to come from a partial update.
    drawMenuScreen();
    EXPECT_TRUE(boxIs(valueLeft, top, valueLeft + 2, top + 24, fore())) << "left margin inverted";
    EXPECT_TRUE(boxIs(476, top, 478, top + 24, fore())) << "right margin inverted";
    EXPECT_TRUE(boxIs(valueLeft - 20, top, valueLeft, top + 24, back())) << "gap stays clear";
    // In an inverted box the foreground colour fills the area and the glyphs are cut out of it, so
    // it must outnumber the background.
    EXPECT_GT(countColour(valueLeft, top, 478, top + 24, fore()), countColour(valueLeft, top, 478, top + 24, back()));
    EXPECT_TRUE(boxIs(4, top, 8, top + 24, back())) << "the name is not inverted";
    // x 478 is the gap between the value, which ends before it, and the frame at 479.
    EXPECT_EQ(fake::pixel(478, top + 10), back());
    fake::savePng("menu_edited_number.png");
}

TEST_F(MenuScreen, ShortListFillsOnlyTheTopRowsOfTheWindow)
{
    enter(6);
    redraw();
    EXPECT_TRUE(rowIs(WindowTop, 0, Width, fore())) << "Up menu is selected and framed";
    EXPECT_GT(countColour(4, WindowTop + 2, 30, WindowTop + 26, fore()), 10) << "\"< \" before Up menu";
    EXPECT_GT(countColour(4, WindowTop + Row + 2, 200, WindowTop + Row + 26, fore()), 20) << "Display mode";
    // Two items end at 40 + 56 = 96, and everything below must be empty.
    EXPECT_TRUE(boxIs(0, WindowTop + 2 * Row, Width, Height, back()));
    fake::savePng("menu_spectrum.png");
}

TEST_F(MenuScreen, ScrolledRemoteListShowsItsLastTenLines)
{
    enter(9);
    // A step back from the first line wraps to the last one.
    menuAdjust(-1);
    ASSERT_EQ(menuState().scroll, 32);
    redraw();
    // The selected last line sits in the bottom row, its code "--" at the right.
    EXPECT_TRUE(rowIs(Height - Row, 0, Width, fore()));
    EXPECT_TRUE(rowIs(Height - 1, 0, Width, fore()));
    EXPECT_TRUE(rowIs(WindowTop, 0, Width, back()));
    for (int line = 0; line < 10; ++line)
        EXPECT_GT(countColour(4, WindowTop + line * Row + 2, 200, WindowTop + line * Row + 26, fore()), 20)
            << "line " << line;
    fake::savePng("menu_remote.png");
}

TEST_F(MenuScreen, WindowStartingBeforeTheListLeavesItsTopRowEmpty)
{
    menuSelect(2);
    // Set by hand after menuSelect, so that the selection cannot replace it.
    menuState().scroll = -1;
    redraw();
    // Nothing stands before the first item: the top row stays empty and
    // Language, the first item, is the second row.
    EXPECT_TRUE(boxIs(0, WindowTop, Width, WindowTop + Row, back()));
    EXPECT_GT(countColour(4, WindowTop + Row + 2, 200, WindowTop + 2 * Row - 2, fore()), 20);
    // The eight items now fill rows 1 to 8, which leaves row 9, from y 292, empty.
    EXPECT_TRUE(boxIs(0, WindowTop + 9 * Row, Width, Height, back()));
}

// Every item's name, after the two leading spaces, ends before the widest value the item can
// show begins (the value is right-aligned 2 pixels from the edge), in every language.
TEST_F(MenuScreen, EveryItemNameLeavesRoomForItsWidestValue)
{
    const GeometrySet* g = screenGeometry();
    MenuState& m = menuState();
    for (int language = 0; language < Language::Count; ++language) {
        textSetLanguage(language);
        // Starts at 1, so entry 0 of MenuItems is not measured.
        for (uint8_t id = 1; id < MenuItemCount; ++id) {
            const MenuItemKind kind = MenuItems[id].kind;
            if (kind == MenuItemKind::Submenu)
                continue;
            // The values the item can show: its whole range as editing steps through it.
            std::vector<int16_t> values;
            // With the item marked as selected and in editing, menuValueText can be fed through
            // editValue, without touching the tuner settings.
            m.selected = id;
            m.editing = 1;
            if (kind == MenuItemKind::RemoteCode) {
                values.push_back(-32768);
                // d x 0x1111 repeats one hex digit four times, from 0x0000 to 0xFFFF, so each
                // digit is measured in all four places. The cast turns 0xFFFF into -1.
                for (int d = 0; d < 16; ++d)
                    values.push_back(static_cast<int16_t>(d * 0x1111));
            } else if (kind == MenuItemKind::Bool) {
                values = {0, 1};
            } else {
                m.editValue = 0;
                // Steps down far enough to reach the lowest value of a range that stops at its
                // end. The loop after it then collects the values going up.
                for (int i = 0; i < 200; ++i)
                    menuAdjust(-1);
                for (int i = 0; i < 200; ++i) {
                    // A step that changes nothing means that the upper end is reached. A range
                    // without such a stop just uses up its 200 steps.
                    if (!values.empty() && values.back() == m.editValue)
                        break;
                    values.push_back(m.editValue);
                    menuAdjust(+1);
                }
            }
            int widest = 0;
            std::string widestText;
            gfxSetFont(g->menuItemFont);
            // Values are drawn with margins and so are measured with them. They are switched off
            // again before the name is measured.
            gfxSetMargins(true);
            for (int16_t v : values) {
                m.editValue = v;
                gfxSetCursor(0, 0);
                const int w = gfxWriteCopy(menuValueText(id));
                if (w > widest) {
                    widest = w;
                    widestText = menuValueText(id);
                }
            }
            gfxSetMargins(false);
            gfxSetCursor(4, 0);
            gfxWriteString("  ");
            gfxWriteCopy(menuItemName(id));
            // The name is written from x 4 with its two spaces, so the cursor now stands where it
            // ends. With a widest value of 62 pixels that may be at most 480 - 2 - 62 = 416.
            const int nameEnd = gfxContext()->canvas->cursorX;
            EXPECT_LE(nameEnd, Width - 2 - widest) << "language " << language << ", item " << int(id) << " \""
                                                   << menuItemName(id) << "\" beside \"" << widestText << "\"";
            m.editing = 0;
        }
    }
}

// Draws six scenes in each language and saves a picture of every one. Nothing may be drawn outside
// the panel, and no third colour may appear.
TEST_F(MenuScreen, EveryLanguageStaysInsideThePanelInTwoColours)
{
    struct Scene {
        const char* name;
        // A plain function pointer is enough because focus and enter are static, so the lambdas
        // capture nothing.
        void (*show)();
    } scenes[] = {
        {"settings", [] { menuSelect(2); }},
        {"spectrum", [] { enter(6); }},
        {"number",
         [] {
             tunerState().settings.volume = 10;
             focus(27);
             menuSelect(27);
             menuAdjust(-1);
         }},
        {"encoder",
         [] {
             focus(32);
             menuSelect(32);
         }},
        {"tuner", [] { enter(5); }},
        {"remote",
         [] {
             enter(9);
             menuAdjust(-1);
         }},
    };
    for (int language = 0; language < Language::Count; ++language) {
        for (const Scene& s : scenes) {
            textSetLanguage(Language::English);
            // An earlier scene may have left an item open, and the steps in focus would then
            // change its value.
            menuState().editing = 0;
            s.show();
            textSetLanguage(language);
            // Reset after the scene is set up, so the counts below belong to this one drawing.
            fake::reset();
            redraw();
            std::string what = std::string(s.name) + " in language " + std::to_string(language);
            EXPECT_EQ(fake::outsideDraws() + fake::borderPixels(), 0) << what;
            // The two counts must add up to all 153600 pixels, which also requires the two colours
            // to differ.
            EXPECT_EQ(countColour(0, 0, Width, Height, fore()) + countColour(0, 0, Width, Height, back()),
                      Width * Height)
                << what;
            std::string file = "menu_" + std::string(s.name) + "_" + std::to_string(language) + ".png";
            fake::savePng(file.c_str());
        }
    }
}

}  // namespace
