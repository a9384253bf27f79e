/*
 * Follows text from UTF-8 bytes to pixels: decoding into character codes, looking up glyphs,
 * expanding their data and sending images to a fake port. A small hand-made font gives widths that
 * can be added up on paper, and the recorded image calls show where the glyphs landed. Font,
 * cursor, colours, alignment and margins live in one shared canvas, so the fixture sets them
 * before each test. The number formatter and gfxWriteCopy share a static buffer, which makes the
 * order of calls matter there. Damaged glyph data and incomplete fonts are tried last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/text.h"
#include "tests/support/fakeport.h"

namespace {

// The pixel tests tell foreground from background by these values, so the two must differ.
constexpr uint16_t Fg = 0xFFFF;
constexpr uint16_t Bg = 0x0000;

// A small digit font with the real fonts' widths: digits and space 19,
// U+2008 3, U+2588 6; all 10 rows high (two pages).
const uint8_t blank19[38] = {};
// One byte per column, one page of eight rows after the other, bit 0 at the top. 0xFF fills rows 0
// to 7 of columns 9 and 10, and 0x03 in the second page adds rows 8 and 9.
const uint8_t one[38] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x03, 0, 0, 0, 0, 0, 0, 0, 0};
// Page 0 solid; page 1: row 8 in column 0, row 9 in column 1.
const uint8_t twoRle[] = {19, 0xFF, static_cast<uint8_t>(-2), 0x01, 0x02, 17, 0x80};
const uint8_t blank3[6] = {};
// Solid over all ten rows: the second page sets only the two bits that lie within the height.
const uint8_t block6[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03};

const Glyph gSpace = {blank19, 19, 10, sizeof blank19, 0};
const Glyph gOne = {one, 19, 10, sizeof one, 0};
// The final 1 marks run-length data, and the size is then that of the packed bytes: 7 here. A
// positive control byte repeats the next byte, a negative one copies that many bytes, so 19 + 2 +
// 17 = 38 bytes come out. The trailing run sets bit 7 of page 1, which is row 15, below the
// glyph's ten rows.
const Glyph gTwo = {twoRle, 19, 10, sizeof twoRle, 1};
const Glyph gSpacing = {blank3, 3, 10, sizeof blank3, 0};
const Glyph gBlock = {block6, 6, 10, sizeof block6, 0};

// The positions are the indices that GlyphLookup expects, from 0 for the space to 4 for the
// fallback.
const FontEntry entries[] = {
    {0x20, &gSpace}, {0x31, &gOne}, {0x32, &gTwo}, {CodeSpacing, &gSpacing}, {CodeFallback, &gBlock},
};
// The first member is the number of entries and has to match the table above.
const Font testFont = {5, entries};

// An image call's position and size in panel coordinates; colours are checked separately where
// they matter.
struct ImageCall {
    int x, y, w, h;
    bool operator==(const ImageCall& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::ostream& operator<<(std::ostream& os, const ImageCall& c)
{
    return os << "(" << c.x << "," << c.y << " " << c.w << "x" << c.h << ")";
}

// In drawing order, spacing glyphs included, since they are sent as images too.
std::vector<ImageCall> images()
{
    std::vector<ImageCall> out;
    for (const fake::Call& c : fake::calls())
        if (c.kind == fake::Call::Image)
            out.push_back({c.x, c.y, c.w, c.h});
    return out;
}

std::vector<int> imageXs()
{
    std::vector<int> out;
    for (const ImageCall& c : images())
        out.push_back(c.x);
    return out;
}

// Gives access to state the drawing functions change behind the scenes, such as the cursor,
// alignment and margins.
Canvas& cv() { return *gfxContext()->canvas; }

class GfxText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The canvas outlives a single test, so all text state is set again here; a font or
        // alignment left by an earlier test would shift the results.
        fake::resetAll();
        gfxInit();
        gfxSetViewport({0, 0, 480, 320});
        gfxSetFont(&testFont);
        gfxSetForeground(Fg);
        gfxSetBackground(Bg);
        gfxSetCursor(0, 0);
        gfxSetAlign(TextAlign::Left);
        gfxSetMargins(false);
    }
};

// Decodes until the pointer is null or on a zero byte.
std::vector<CharCode> decodeAll(const char* text, bool& endedNull)
{
    // utf8Next moves the pointer itself and sets it to null when the text ends inside a sequence.
    // Checking for the zero byte first keeps the normal end of the text from being decoded as a
    // fallback character.
    std::vector<CharCode> out;
    const char* p = text;
    while (p && *p)
        out.push_back(utf8Next(p));
    endedNull = p == nullptr;
    return out;
}

}  // namespace

// A character code is the UTF-8 bytes packed into one number, first byte highest, not the Unicode
// code point: C5 9F becomes 0xC59F. Bytes that cannot start or continue a sequence come out as
// their own value, while an unfinished sequence is dropped when another character begins.
TEST(Utf8, NextDecodesStrayTruncatedAndInvalidBytes)
{
    struct Case {
        const char* text;
        std::vector<CharCode> codes;
        bool endsNull;  // the text ended inside a sequence
    } cases[] = {
        {"A", {0x41}, false},
        {"\xC3\x41", {0x41}, false},            // lone lead byte dropped
        {"\xA9", {0xA9}, false},                // stray continuation byte
        {"\xFF", {0xFF}, false},
        {"\xF8\x41", {0xF8, 0x41}, false},
        {"\xC5\x9F", {0xC59F}, false},
        {"\xE2\x80\x88", {0xE28088}, false},
        {"\xF0\x9F\x98\x80", {0xF09F9880}, false},
        {"\xE2\xC5\x9F", {0xC59F}, false},      // a lead byte drops the open sequence
        {"\x41\x80\x80", {0x41, 0x80, 0x80}, false},
        {"\xC5\x9F\x9F", {0xC59F, 0x9F}, false},
        {"\xE2\x80", {CodeFallback}, true},     // ends inside a sequence
        {"1\xF0\x9F\x98", {0x31, CodeFallback}, true},
    };
    for (const Case& c : cases) {
        bool endedNull = false;
        EXPECT_EQ(decodeAll(c.text, endedNull), c.codes) << c.text;
        EXPECT_EQ(endedNull, c.endsNull) << c.text;
    }
}

TEST(Utf8, NextAtTheEnd)
{
    const char* text = "A";
    const char* p = text;
    EXPECT_EQ(utf8Next(p), 0x41u);
    EXPECT_EQ(p, text + 1);
    // Reading at the terminating zero yields the fallback and a null pointer, and further calls
    // leave it so. A caller therefore has to test for the zero byte before decoding.
    EXPECT_EQ(utf8Next(p), CodeFallback);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(utf8Next(p), CodeFallback);
    EXPECT_EQ(p, nullptr);
}

TEST(Utf8, ToCodesKeepsToCapacity)
{
    CharCode out[8];
    // A marker value no call here produces, so untouched elements can be recognised.
    std::fill(std::begin(out), std::end(out), 0xDEADu);
    // The capacity includes the closing zero: 3 leaves room for two codes, and the fourth element
    // is not touched.
    EXPECT_EQ(utf8ToCodes("ABC", out, 3), 2);
    EXPECT_EQ(out[0], 0x41u);
    EXPECT_EQ(out[1], 0x42u);
    EXPECT_EQ(out[2], 0u);
    EXPECT_EQ(out[3], 0xDEADu);

    // Restores the marker, because element 0 holds 0x41 by now and a stray write would be hard to
    // tell apart.
    out[0] = 0xDEAD;
    EXPECT_EQ(utf8ToCodes("ABC", out, 0), 0);
    EXPECT_EQ(out[0], 0xDEADu);

    // A null text behaves like an empty one and still gets its closing zero.
    EXPECT_EQ(utf8ToCodes(nullptr, out, 8), 0);
    EXPECT_EQ(out[0], 0u);

    // The cut-off sequence counts as one character and becomes the fallback code.
    EXPECT_EQ(utf8ToCodes("A\xD0", out, 8), 2);
    EXPECT_EQ(out[1], CodeFallback);
    EXPECT_EQ(out[2], 0u);
}

TEST(Utf8, CodesToUtf8)
{
    // The list ends at the code 0; no length is passed.
    const CharCode codes[] = {0x41, 0xD0AF, 0xE28088, 0};
    char out[16];
    codesToUtf8(codes, out, sizeof out);
    EXPECT_STREQ(out, "\x41\xD0\xAF\xE2\x80\x88");

    // A character that does not fit is not split.
    std::memset(out, 'x', sizeof out);
    // 0xD0AF needs two bytes besides 'A' and the closing zero, four in total, so size 3 keeps only
    // the 'A' and size 4 below fits exactly.
    codesToUtf8(codes, out, 3);
    EXPECT_STREQ(out, "A");
    EXPECT_EQ(out[2], 'x');
    codesToUtf8(codes, out, 4);
    EXPECT_STREQ(out, "A\xD0\xAF");

    // Codes of no UTF-8 shape are left out.
    const CharCode odd[] = {0x80, 0x31, 0xFF, 0xC5C5, 0x32, 0};
    codesToUtf8(odd, out, sizeof out);
    EXPECT_STREQ(out, "12");

    out[0] = 'x';
    // With size 0 not even the closing zero may be written.
    codesToUtf8(codes, out, 0);
    EXPECT_EQ(out[0], 'x');
}

TEST(Utf8, RoundTrip)
{
    const char* text = "A \xC5\x9F\xD0\xAF\xE2\x82\xAC\xF0\x9F\x98\x80z";
    CharCode codes[16];
    // Characters of one to four bytes, 7 codes in all. ASSERT, since converting back makes no
    // sense after a wrong count.
    ASSERT_EQ(utf8ToCodes(text, codes, 16), 7);
    char back[32];
    codesToUtf8(codes, back, sizeof back);
    EXPECT_STREQ(back, text);
}

TEST_F(GfxText, GlyphLookup)
{
    EXPECT_EQ(gfxGlyphIndex(0x32), 2);
    // gfxGlyphIndex and gfxLookupGlyph put the fallback in place of a missing character, whereas
    // fontFindGlyph below reports it as null.
    EXPECT_EQ(gfxGlyphIndex(0xC384), 4);  // missing: the fallback
    EXPECT_EQ(gfxGlyphCode(0), 0x20u);
    EXPECT_EQ(gfxGlyphCode(3), CodeSpacing);
    // Indices outside 0..4 give the fallback code rather than reading beyond the table.
    EXPECT_EQ(gfxGlyphCode(-1), CodeFallback);
    EXPECT_EQ(gfxGlyphCode(5), CodeFallback);
    EXPECT_EQ(gfxGlyphCode(INT16_MIN), CodeFallback);
    EXPECT_EQ(gfxLookupGlyph(0x31), &gOne);
    EXPECT_EQ(gfxLookupGlyph(0x41), &gBlock);
    EXPECT_EQ(gfxGlyphWidth(0xC384), 6);
    EXPECT_EQ(gfxGlyphWidth(CodeSpacing), 3);
    EXPECT_EQ(fontFindGlyph(0x32, &testFont), &gTwo);
    EXPECT_EQ(fontFindGlyph(0x41, &testFont), nullptr);
    EXPECT_EQ(fontFindGlyph(0x41, nullptr), nullptr);
}

TEST_F(GfxText, MissingCharacterIsTheFullBlock)
{
    // The returned width is that of the block actually drawn, 6, and the cursor moves by the same
    // amount.
    EXPECT_EQ(gfxWriteChar(0xC384), 6);
    EXPECT_EQ(images(), (std::vector<ImageCall>{{0, 0, 6, 10}}));
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(fake::pixel(x, y), Fg);
    EXPECT_EQ(cv().cursorX, 6);
}

TEST_F(GfxText, PlainAndRunLengthGlyphPixels)
{
    gfxSetViewport({40, 80, 200, 100});
    gfxSetCursor(5, 6);
    EXPECT_EQ(gfxWriteChar(0x31), 19);
    EXPECT_EQ(gfxWriteChar(0x32), 19);
    // Viewport origin plus cursor gives 40 + 5 and 80 + 6. The second glyph follows directly at 45
    // + 19 = 64, because single characters get no spacing between them.
    EXPECT_EQ(images(), (std::vector<ImageCall>{{45, 86, 19, 10}, {64, 86, 19, 10}}));
    EXPECT_EQ(cv().cursorX, 43);  // viewport coordinates
    for (const fake::Call& c : fake::calls()) {
        EXPECT_EQ(c.colour1, Fg);
        EXPECT_EQ(c.colour2, Bg);
    }
    // '1': a bar in columns 9 and 10
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 19; ++x)
            EXPECT_EQ(fake::pixel(45 + x, 86 + y), (x == 9 || x == 10) ? Fg : Bg) << x << "," << y;
    // '2' expanded: rows 0..7 solid, row 8 only in column 0, row 9 only in column 1
    for (int x = 0; x < 19; ++x) {
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(fake::pixel(64 + x, 86 + y), Fg);
        EXPECT_EQ(fake::pixel(64 + x, 94), x == 0 ? Fg : Bg) << x;
        EXPECT_EQ(fake::pixel(64 + x, 95), x == 1 ? Fg : Bg) << x;
    }
    // Row 96 is the first one below the ten rows, so the unused bits of the second page must not
    // appear.
    EXPECT_EQ(fake::pixel(64, 96), fake::Unset);
}

TEST_F(GfxText, DrawGlyphUsesItsOwnColoursAndIgnoresTextState)
{
    // Set to values that would move or widen a string, to show that a single glyph is drawn
    // exactly at the cursor.
    gfxSetAlign(TextAlign::Right);
    gfxSetMargins(true);
    gfxSetCursor(10, 20);
    gfxDrawGlyph(&gOne, 0x1234, 0x4321);
    ASSERT_EQ(fake::calls().size(), 1u);
    EXPECT_EQ(fake::calls()[0].x, 10);
    EXPECT_EQ(fake::calls()[0].colour1, 0x1234);
    EXPECT_EQ(fake::calls()[0].colour2, 0x4321);
    EXPECT_EQ(cv().cursorX, 29);
    // The alignment stays pending for the next string; only writing a string uses it up.
    EXPECT_EQ(cv().align, TextAlign::Right);

    // A null glyph draws nothing and leaves the cursor where it was.
    gfxDrawGlyph(nullptr, Fg, Bg);
    EXPECT_EQ(fake::calls().size(), 1u);
    EXPECT_EQ(cv().cursorX, 29);
}

TEST_F(GfxText, StringWidthsWithAndWithoutMargins)
{
    EXPECT_EQ(gfxWriteString("12"), 19 + 3 + 19);
    // Spacing goes between the characters as a glyph of its own: '1' at 0, spacing at 19, '2' at
    // 22.
    EXPECT_EQ(imageXs(), (std::vector<int>{0, 19, 22}));
    EXPECT_EQ(cv().cursorX, 41);

    fake::clearCalls();
    // The first string left the cursor at 41.
    gfxSetCursorX(0);
    gfxSetMargins(true);
    // Margins add one more spacing glyph at either end, so 41 grows to 47.
    EXPECT_EQ(gfxWriteString("12"), 3 + 19 + 3 + 19 + 3);
    EXPECT_EQ(imageXs(), (std::vector<int>{0, 3, 22, 25, 44}));
    EXPECT_EQ(cv().cursorX, 47);
    EXPECT_EQ(cv().margins, 1);  // margins stay set
}

// The cursor is the anchor: right alignment subtracts the full width including margins, centring
// half of it. "12" is 41 wide, so it starts at 100 - 41 = 59 or at 100 - 20 = 80; with margins it
// is 47 wide and starts at 53. The truncated text measures 19 + 3 + 6 = 28 and starts at 72.
TEST_F(GfxText, AlignmentShiftsByTheMeasuredWidthOnce)
{
    struct Case {
        uint8_t align;
        bool margins;
        const char* text;
        int start;
    } cases[] = {
        {TextAlign::Center, false, "12", 80},
        {TextAlign::Right, false, "12", 59},
        {TextAlign::Right, true, "12", 53},
        {TextAlign::Center, false, "1", 91},       // 19 / 2 rounds down
        {TextAlign::Right, false, "1\xE2\x80", 72},  // truncated: '1', spacing, block
        {TextAlign::Right, false, "\xC3\x84", 94},   // missing: the block
        {TextAlign::Right, true, "", 94},
        {7, false, "12", 100},                     // unknown: no shift
    };
    for (const Case& c : cases) {
        fake::clearCalls();
        gfxSetCursor(100, 4);
        gfxSetMargins(c.margins);
        gfxSetAlign(c.align);
        const int width = gfxWriteString(c.text);
        // Guards front() below, which needs at least one image.
        ASSERT_FALSE(images().empty()) << c.text;
        EXPECT_EQ(images().front().x, c.start) << c.text;
        EXPECT_EQ(cv().cursorX, c.start + width) << c.text;
        // Writing a string puts the alignment back to left, even after an unknown value such as 7.
        EXPECT_EQ(cv().align, TextAlign::Left);
    }
    // The next string is left-aligned again.
    fake::clearCalls();
    gfxSetMargins(false);
    gfxSetCursorX(100);
    gfxWriteString("1");
    EXPECT_EQ(images().front().x, 100);
}

TEST_F(GfxText, EmptyAndNullStrings)
{
    // The cast gives both list elements the same type, which the compiler needs to deduce the
    // list.
    for (const char* text : {"", static_cast<const char*>(nullptr)}) {
        fake::clearCalls();
        gfxSetCursorX(10);
        gfxSetMargins(false);
        gfxSetAlign(TextAlign::Center);
        EXPECT_EQ(gfxWriteString(text), 0);
        EXPECT_TRUE(fake::calls().empty());
        EXPECT_EQ(cv().cursorX, 10);
        // Even a string that draws nothing uses up the alignment.
        EXPECT_EQ(cv().align, TextAlign::Left);

        gfxSetMargins(true);
        // With margins on, an empty text still gets both end spacings, 3 + 3 = 6. They start at
        // 10, as the centring was consumed by the call before.
        EXPECT_EQ(gfxWriteString(text), 6);
        EXPECT_EQ(images(), (std::vector<ImageCall>{{10, 0, 3, 10}, {13, 0, 3, 10}}));
    }
}

// The text has exactly the requested width, which is limited to 1..63. Padding goes in front of
// the sign, so -5 with zeros gives "0-5". If the width is too small, the sign goes first and then
// the highest digits: -10 in two places shows "10".
TEST_F(GfxText, FormatNumberExamples)
{
    struct Case {
        int32_t value;
        int8_t width;
        char pad;
        uint8_t base;
        const char* text;
    } cases[] = {
        {7, 2, '0', 10, "07"},
        {-5, 3, ' ', 10, " -5"},
        {-10, 3, ' ', 10, "-10"},
        {0, 3, ' ', 10, "  0"},
        {4660, 4, '0', 16, "1234"},
        {255, 4, '0', 16, "00FF"},
        {0, 1, ' ', 10, "0"},
        {-5, 3, '0', 10, "0-5"},
        // too narrow: the lowest digits, and no room for the sign
        {12345, 3, ' ', 10, "345"},
        {-10, 2, ' ', 10, "10"},
        {-7, 1, ' ', 10, "7"},
        // widths outside 1..63
        {42, 0, ' ', 10, "2"},
        {42, -1, ' ', 10, "2"},
        {-42, -128, ' ', 10, "2"},
        {INT32_MIN, 11, ' ', 10, "-2147483648"},
        {INT32_MIN, 5, ' ', 10, "83648"},
        {INT32_MAX, 11, ' ', 10, " 2147483647"},
        // a negative value in another base shows as 0
        {-1, 3, '0', 16, "000"},
        {-1, 3, ' ', 2, "  0"},
        {10, 5, ' ', 2, " 1010"},
        {35, 2, '0', 36, "0Z"},
        {123, 4, ' ', 0, " 123"},  // base below 2 counts as 10
        {123, 4, ' ', 1, " 123"},
    };
    // Compared at once, because the returned text lives in a shared buffer that the next call
    // overwrites.
    for (const Case& c : cases)
        EXPECT_STREQ(formatNumber(c.value, c.width, c.pad, c.base), c.text)
            << c.value << " w" << int(c.width) << " b" << int(c.base);
}

TEST_F(GfxText, FormatNumberStaysInsideItsBuffer)
{
    const int32_t values[] = {0, 9, -9, 1234567, -1234567, INT32_MIN, INT32_MAX};
    // An int counter is needed: an int8_t could never exceed INT8_MAX and the loop would not end.
    for (int width = INT8_MIN; width <= INT8_MAX; ++width)
        for (int32_t value : values) {
            const int w = width < 1 ? 1 : width > 63 ? 63 : width;
            const char* text = formatNumber(value, static_cast<int8_t>(width), '.', 10);
            // Has to hold before the contents are compared; exactly w characters for all 256
            // possible widths.
            ASSERT_EQ(std::strlen(text), static_cast<size_t>(w)) << width;
            const std::string full = std::to_string(value);
            const std::string digits = value < 0 ? full.substr(1) : full;
            // When sign and digits fit, dots fill the front; otherwise the last w digits remain
            // without a sign. In that branch w is at most the number of digits, so the subtraction
            // cannot wrap: -9 at width 1 gives "9".
            const std::string expected = w >= static_cast<int>(full.size())
                                             ? std::string(w - full.size(), '.') + full
                                             : digits.substr(digits.size() - w);
            EXPECT_EQ(text, expected) << value << " w" << width;
        }
}

TEST_F(GfxText, WriteNumberAndWriteCopy)
{
    gfxSetAlign(TextAlign::Right);
    gfxSetCursorX(100);
    // Alignment works as for strings: the two digits take 41 pixels and start at 100 - 41 = 59.
    EXPECT_EQ(gfxWriteNumber(12, 2, ' ', 10), 41);
    EXPECT_EQ(images().front().x, 59);

    // Its own buffer, whole or from inside, copies onto itself.
    char* buffer = formatNumber(12, 5, ' ', 10);
    // Five characters with four gaps: the three leading blanks are as wide as digits, which gives
    // 57 + 12 + 38 = 107.
    EXPECT_EQ(gfxWriteCopy(buffer), 3 * 19 + 4 * 3 + 2 * 19);
    EXPECT_STREQ(buffer, "   12");
    buffer = formatNumber(12, 5, ' ', 10);
    // Source and destination overlap here, so the copy must cope with that. The text moves to the
    // front of the buffer, replacing the blanks.
    EXPECT_EQ(gfxWriteCopy(buffer + 3), 41);
    EXPECT_STREQ(buffer, "12");

    // At most 64 bytes, zeros behind a shorter text.
    const std::string longText(100, '1');
    EXPECT_EQ(gfxWriteCopy(longText.c_str()), 64 * 19 + 63 * 3);
    // 64 characters plus the closing zero take 65 bytes, so index 64 is the last one checked
    // below.
    EXPECT_EQ(std::strlen(buffer), 64u);
    EXPECT_EQ(gfxWriteCopy("2"), 19);
    EXPECT_STREQ(buffer, "2");
    for (int i = 1; i <= 64; ++i)
        EXPECT_EQ(buffer[i], 0) << i;

    fake::clearCalls();
    // Null is copied as an empty text, which also clears what the buffer held before.
    EXPECT_EQ(gfxWriteCopy(nullptr), 0);
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_STREQ(buffer, "");
    gfxSetMargins(true);
    EXPECT_EQ(gfxWriteCopy(nullptr), 6);
}

TEST_F(GfxText, HostileRunLengthDataIsNotDrawn)
{
    // 4 x 8 glyphs expand to 4 bytes.
    const uint8_t overRun[] = {5, 0x11};
    const uint8_t overLiteral[] = {0xFB, 1, 2, 3, 4, 5};  // -5
    const uint8_t pastSize[] = {0xFC, 1, 2, 3, 4};        // -4, but size 3
    const uint8_t zero[] = {0, 0x11, 4, 0x11};
    const uint8_t noValue[] = {4, 0x11};                  // size 1
    const uint8_t shortRun[] = {3, 0x11};
    const uint8_t good[] = {2, 0x11, 0xFE, 0x22, 0x33};
    std::vector<uint8_t> huge = {127, 0x55};              // 600 x 56: 4200 bytes

    struct Case {
        const char* name;
        // The fourth member is the stored size. "literal past size" announces 4 bytes but owns
        // only 2 after its control byte, so the decoder must stop at the size and not at the end
        // of the array.
        Glyph glyph;
        int expanded;  // bytes that may be written
        bool drawn;
    } cases[] = {
        {"good", {good, 4, 8, sizeof good, 1}, 4, true},
        {"run overflows", {overRun, 4, 8, sizeof overRun, 1}, 4, false},
        {"literal overflows", {overLiteral, 4, 8, sizeof overLiteral, 1}, 4, false},
        {"literal past size", {pastSize, 4, 8, 3, 1}, 4, false},
        {"control byte 0", {zero, 4, 8, sizeof zero, 1}, 4, false},
        {"run without its byte", {noValue, 4, 8, 1, 1}, 4, false},
        {"too short", {shortRun, 4, 8, sizeof shortRun, 1}, 4, false},
        {"no data", {nullptr, 4, 8, 2, 1}, 4, false},
        {"too large", {huge.data(), 600, 56, 2, 1}, 0, false},
    };
    uint8_t* buffer = gfxImageBuffer();
    for (const Case& c : cases) {
        fake::clearCalls();
        // Fills the buffer with a guard pattern, so any write beyond the expanded size shows up.
        // For the oversized glyph that size is 0: it has to be refused before the first byte is
        // written.
        std::memset(buffer, 0xA5, ImageBufferSize);
        gfxSetCursorX(30);
        gfxDrawGlyph(&c.glyph, Fg, Bg);
        EXPECT_EQ(fake::calls().size(), c.drawn ? 1u : 0u) << c.name;
        // Rejected glyphs still advance the cursor by their width, so the rest of a line keeps its
        // place.
        EXPECT_EQ(cv().cursorX, 30 + c.glyph.width) << c.name;
        for (size_t i = c.expanded; i < ImageBufferSize; ++i)
            ASSERT_EQ(buffer[i], 0xA5) << c.name << " byte " << i;
        if (c.drawn) {
            // Two repeated bytes from the run, then two copied ones: 2 + 2 = 4, exactly one page
            // of four columns.
            EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{0x11, 0x11, 0x22, 0x33}));
        }
    }
}

TEST_F(GfxText, LongRunLengthRecords)
{
    // A literal of 128 bytes (control byte -128) fills a 128 x 8 glyph.
    std::vector<uint8_t> literal = {0x80};
    // Rising values make a shifted or shortened copy visible: byte 127 must hold 127.
    for (int i = 0; i < 128; ++i)
        literal.push_back(static_cast<uint8_t>(i));
    const Glyph wide = {literal.data(), 128, 8, static_cast<uint16_t>(literal.size()), 1};
    gfxDrawGlyph(&wide, Fg, Bg);
    ASSERT_EQ(fake::calls().size(), 1u);
    EXPECT_EQ(gfxImageBuffer()[127], 127);

    // A glyph that fills the whole image buffer: 512 x 64.
    std::vector<uint8_t> runs;
    // A run covers at most 127 bytes, so 4096 takes 32 full records, 4064 bytes, and a last one of
    // 32.
    for (int n = 0; n < 4096; n += 127) {
        runs.push_back(static_cast<uint8_t>(4096 - n < 127 ? 4096 - n : 127));
        runs.push_back(0x0F);
    }
    const Glyph full = {runs.data(), 512, 64, static_cast<uint16_t>(runs.size()), 1};
    fake::clearCalls();
    gfxDrawGlyph(&full, Fg, Bg);
    // The x of 128 comes from the cursor, which the first glyph moved by its width.
    EXPECT_EQ(images(), (std::vector<ImageCall>{{128, 0, 512, 64}}));
    EXPECT_EQ(gfxImageBuffer()[4095], 0x0F);
}

TEST_F(GfxText, BrokenFontsDrawNothing)
{
    // Claims 38 bytes but has no data, so the pointer must be tested and not only the size.
    const Glyph noData = {nullptr, 19, 10, 38, 0};
    const FontEntry partial[] = {{0x31, &noData}, {0x32, nullptr}};
    const Font noFallback = {2, partial};
    // The two opposite faults: a count without a table here, and a valid table with a count of 0
    // below.
    const Font noEntries = {3, nullptr};
    const Font empty = {0, entries};

    // A glyph without data is not drawn but keeps its width.
    gfxSetFont(&noFallback);
    EXPECT_EQ(gfxWriteChar(0x31), 19);
    EXPECT_EQ(cv().cursorX, 19);
    EXPECT_EQ(gfxWriteChar(0x32), 0);  // entry without a glyph
    EXPECT_EQ(gfxWriteChar(0x33), 0);  // no fallback
    // The fallback is searched by its code, not taken from the last entry, so this font has none
    // and the index is -1.
    EXPECT_EQ(gfxGlyphIndex(0x33), -1);
    EXPECT_EQ(gfxLookupGlyph(0x33), nullptr);
    gfxSetAlign(TextAlign::Center);
    gfxSetMargins(true);
    // Only '1' contributes its 19 pixels. This font lacks the spacing glyph, so gaps and margins
    // have no width either.
    EXPECT_EQ(gfxWriteString("1x2"), 19);
    EXPECT_TRUE(fake::calls().empty());

    // A null font has to behave exactly like one without entries in all lookups and writes.
    for (const Font* font : {&noEntries, &empty, static_cast<const Font*>(nullptr)}) {
        gfxSetFont(font);
        gfxSetCursorX(0);
        gfxSetAlign(TextAlign::Right);
        EXPECT_EQ(gfxWriteString("12"), 0);
        EXPECT_EQ(gfxWriteNumber(5, 3, ' ', 10), 0);
        EXPECT_EQ(gfxWriteChar(0x31), 0);
        EXPECT_EQ(gfxGlyphIndex(0x31), -1);
        EXPECT_EQ(gfxGlyphCode(0), CodeFallback);
        EXPECT_EQ(gfxGlyphWidth(0x31), 0);
        EXPECT_EQ(fontFindGlyph(0x31, font), nullptr);
        EXPECT_EQ(cv().cursorX, 0);
    }
    EXPECT_TRUE(fake::calls().empty());
}
