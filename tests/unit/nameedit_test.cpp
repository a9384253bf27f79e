/*
 * Checks the model behind the name editor, which keeps a name both as UTF-8 text and as an array
 * of character codes, and a selected position in the font's alphabet. Tests open a name with a
 * byte limit and a character limit, move the selection, add or delete characters, and compare the
 * two forms. The editor is one shared record, and its selection is a glyph index, so the editor
 * font must be set before a name is opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/data/geometry.h"
#include "gfx/text.h"
#include "models/nameedit.h"
#include "tests/support/fakeport.h"

namespace {

constexpr CharCode CyrillicYa = 0xD0AF;  // "Я", two bytes

class NameEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        // Glyph indexes, and with them the expected selections, depend on this font.
        gfxSetFont(geometry480x320()->editorFont);
    }

    // nameEditAdjust takes an int8_t, so a long way is split: 300 positions go as 127, 127 and 46.
    // Ten passes bound the loop if the selection stops short.
    static void moveTo(int index)
    {
        for (int i = 0; i < 10 && nameEditor().selected != index; ++i) {
            int d = index - nameEditor().selected;
            nameEditAdjust(static_cast<int8_t>(d > 127 ? 127 : d < -128 ? -128 : d));
        }
        ASSERT_EQ(nameEditor().selected, index);
    }

    static void select(CharCode code)
    {
        int index = gfxGlyphIndex(code);
        // A negative index means that the font lacks the character.
        ASSERT_GE(index, 0);
        moveTo(index);
    }

    static void addTimes(CharCode code, int n)
    {
        select(code);
        for (int i = 0; i < n; ++i)
            nameEditAdd();
    }

    // text and codes hold the same characters.
    static void expectConsistent()
    {
        const NameEditor& e = nameEditor();
        CharCode codes[NameEditCodeSlots];
        // Decodes the text afresh, so a character added to or removed from only one of the two
        // forms shows up as a different count or code.
        int n = utf8ToCodes(e.text, codes, NameEditCodeSlots);
        ASSERT_EQ(n, e.length);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(codes[i], e.codes[i]) << "character " << i;
        EXPECT_EQ(e.codes[e.length], 0u);
    }
};

// An empty name starts at R (0x52), any other at its last character. The length counts characters,
// not bytes: "Радио Рекорд" has 12 in 23 bytes.
TEST_F(NameEdit, OpeningSelectsTheLastCharacterOrR)
{
    struct Case {
        const char* source;
        CharCode selected;
        int length;
    } cases[] = {
        {"", 0x52, 0},
        {"Пилот FM", 0x4D, 8},
        {"Радио Рекорд", 0xD0B4, 12},
        {"X", 0x58, 1},
    };
    for (const Case& c : cases) {
        nameEditOpen(c.source, 30, 18);
        const NameEditor& e = nameEditor();
        EXPECT_EQ(e.selected, gfxGlyphIndex(c.selected)) << c.source;
        EXPECT_EQ(e.length, c.length) << c.source;
        EXPECT_STREQ(e.text, c.source);
        // U+2008 itself is excluded, so the last selectable glyph is the one just before it.
        EXPECT_EQ(e.maxSelected, gfxGlyphIndex(CodeSpacing) - 1);
        EXPECT_EQ(e.maxBytes, 30);
        EXPECT_EQ(e.maxChars, 18);
        expectConsistent();
    }
    // The alphabet is every character before U+2008: Ґ is in it, U+2588 is not.
    EXPECT_GT(nameEditor().maxSelected, gfxGlyphIndex(0xD290));
    EXPECT_LT(nameEditor().maxSelected, gfxGlyphIndex(CodeFallback));
}

TEST_F(NameEdit, AtMostEighteenCharacters)
{
    nameEditOpen("", 30, 18);
    addTimes('A', 20);
    EXPECT_EQ(nameEditor().length, 18);
    EXPECT_EQ(std::string(nameEditText()), std::string(18, 'A'));
    expectConsistent();
}

TEST_F(NameEdit, AtMostTwentyNineBytes)
{
    nameEditOpen("", 30, 18);
    // 14 letters of two bytes make 28. One more would pass the limit of 29, but a single-byte A
    // still fits, and after it not even B does.
    addTimes(CyrillicYa, 14);
    ASSERT_EQ(std::strlen(nameEditText()), 28u);
    nameEditAdd();
    EXPECT_EQ(nameEditor().length, 14) << "a fifteenth two-byte letter would make 30 bytes";
    EXPECT_EQ(std::strlen(nameEditText()), 28u);
    expectConsistent();
    addTimes('A', 1);
    EXPECT_EQ(nameEditor().length, 15);
    EXPECT_EQ(std::strlen(nameEditText()), 29u);
    addTimes('B', 1);
    EXPECT_EQ(nameEditor().length, 15);
    expectConsistent();
}

TEST_F(NameEdit, DeleteAndEdit)
{
    nameEditOpen("", 30, 18);
    // Deleting from an empty name must change nothing.
    nameEditDelete();
    EXPECT_EQ(nameEditor().length, 0);
    EXPECT_STREQ(nameEditText(), "");

    nameEditOpen("Relax FM", 30, 18);
    nameEditDelete();
    nameEditDelete();
    addTimes('X', 1);
    EXPECT_STREQ(nameEditText(), "Relax X");
    expectConsistent();

    nameEditOpen("Ёлка", 30, 18);
    // Removes a whole character, here the two bytes of the last letter.
    nameEditDelete();
    EXPECT_STREQ(nameEditText(), "Ёлк");
    expectConsistent();
}

// The selection is held at 0 and maxSelected and does not wrap, even for -128, the largest step
// down.
TEST_F(NameEdit, SelectionStopsAtBothEnds)
{
    nameEditOpen("", 30, 18);
    const int16_t last = nameEditor().maxSelected;
    struct Case {
        int16_t from;
        int8_t delta;
        int16_t to;
    } cases[] = {
        {2, -5, 0}, {0, -1, 0}, {int16_t(last - 50), +100, last}, {last, +1, last}, {last, -1, int16_t(last - 1)}, {5, 0, 5},
        {3, -128, 0},
    };
    for (const Case& c : cases) {
        moveTo(c.from);
        nameEditAdjust(c.delta);
        EXPECT_EQ(nameEditor().selected, c.to) << c.from << " by " << int(c.delta);
    }
}

TEST_F(NameEdit, OversizedSourceAndLimitsStayInsideTheRecord)
{
    std::string longName(100, 'W');
    // Both limits exceed the record, so they are cut to its size: 63 bytes of text and 31 codes,
    // each with room for a closing zero.
    nameEditOpen(longName.c_str(), 200, 60);
    const NameEditor& e = nameEditor();
    EXPECT_EQ(std::strlen(e.text), 63u) << "the text keeps its terminating zero";
    EXPECT_EQ(e.maxChars, 31) << "codes keeps its terminating 0";
    EXPECT_LE(e.length, 31);

    nameEditOpen("", 200, 60);
    addTimes('A', 40);
    EXPECT_EQ(nameEditor().length, 31);
    EXPECT_EQ(std::string(nameEditText()), std::string(31, 'A'));
    expectConsistent();

    // A name cut to maxBytes.
    nameEditOpen("ABCDEFGHIJ", 4, 18);
    EXPECT_STREQ(nameEditText(), "ABCD");
}

}  // namespace
