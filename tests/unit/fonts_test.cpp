// The generated fonts and icon sets against the metrics the screens rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "core/texts/texts.h"
#include "gfx/font.h"
#include "gfx/text.h"

namespace {

// Expected pixel metrics of one font. The digits flag picks the 16-code set and the separator
// checks and leaves the font out of the capitals test; compressed is the flag each of its glyphs
// must carry.
struct FontRow {
    const char* name;
    const Font* font;
    bool digits;
    int height, minWidth, maxWidth, digitWidth, spacingWidth;
    bool compressed;
};

// A font missing here escapes the tests that loop over this table. Heights below 24 are stored
// raw, the others packed.
const FontRow fonts[] = {
    {"Text12", &Text12, false, 12, 1, 6, 5, 1, false},
    {"Text14", &Text14, false, 14, 1, 8, 6, 1, false},
    {"Text14Bold", &Text14Bold, false, 14, 2, 8, 7, 2, false},
    {"Text16", &Text16, false, 16, 1, 8, 6, 1, false},
    {"Text16Bold", &Text16Bold, false, 16, 2, 8, 7, 2, false},
    {"Text18", &Text18, false, 18, 1, 9, 7, 1, false},
    {"Text20Bold", &Text20Bold, false, 20, 2, 10, 8, 2, false},
    {"Text22Bold", &Text22Bold, false, 22, 2, 11, 9, 2, false},
    {"Text24Bold", &Text24Bold, false, 24, 2, 11, 10, 2, true},
    {"Text28Bold", &Text28Bold, false, 28, 2, 14, 11, 2, true},
    {"Text32", &Text32, false, 32, 2, 14, 12, 2, true},
    {"Text32Bold", &Text32Bold, false, 32, 3, 15, 13, 3, true},
    {"Text54", &Text54, false, 54, 3, 27, 21, 3, true},
    {"Text72", &Text72, false, 72, 3, 30, 27, 4, true},
    {"Digits30", &Digits30, true, 30, 2, 15, 15, 2, true},
    {"Digits40", &Digits40, true, 40, 3, 19, 19, 3, true},
    {"Digits42", &Digits42, true, 42, 3, 20, 20, 3, true},
    {"Digits58", &Digits58, true, 58, 3, 27, 27, 3, true},
    {"Digits64", &Digits64, true, 64, 4, 28, 28, 4, true},
    {"Digits80", &Digits80, true, 80, 5, 40, 40, 5, true},
    {"Digits96", &Digits96, true, 96, 6, 42, 42, 6, true},
    {"Digits120", &Digits120, true, 120, 9, 57, 57, 9, true},
};

// Same order as the sizes table in NumbersSizesAndEncoding, which walks both with one index.
const Font* const iconSets[] = {&Icons24, &Icons32, &Icons48, &Icons64};

// Expands a glyph the way the panel does; empty on a zero control byte or a
// record that runs past the data.
std::vector<uint8_t> expand(const Glyph& g)
{
    // Raw glyphs hold their column bytes as they are, so size is already the expanded length.
    if (!g.compressed)
        return std::vector<uint8_t>(g.data, g.data + g.size);
    std::vector<uint8_t> out;
    for (int i = 0; i < g.size;) {
        // The control byte is signed: positive n repeats the next byte n times, negative n copies
        // the next -n bytes. So 03 FF FE 01 02 expands to FF FF FF 01 02, FE being -2.
        const int n = int8_t(g.data[i++]);
        if (n == 0)
            return {};
        const int take = n > 0 ? 1 : -n;
        // A control byte at the very end also stops here, since take is at least 1. The empty
        // result then fails the size check in checkEncoding.
        if (i + take > g.size)
            return {};
        if (n > 0)
            out.insert(out.end(), size_t(n), g.data[i]);
        else
            out.insert(out.end(), g.data + i, g.data + i + take);
        i += take;
    }
    return out;
}

// Rows of pixels, true where set.
struct Pixels {
    int width = 0, height = 0;
    std::vector<bool> on;
    // Row by row from the top left, without a bounds check: callers keep x and y inside the
    // picture.
    bool at(int x, int y) const { return on[size_t(y) * width + x]; }
    int ink() const
    {
        int n = 0;
        for (bool b : on)
            n += b;
        return n;
    }
    bool columnInked(int x) const
    {
        for (int y = 0; y < height; ++y)
            if (at(x, y))
                return true;
        return false;
    }
    // Gives -1 for a picture without ink, as lastRow does; row numbers grow downwards.
    int firstRow() const
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y))
                    return y;
        return -1;
    }
    int lastRow() const
    {
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                if (at(x, y))
                    return y;
        return -1;
    }
};

// Unpacks the column bytes: each holds eight rows of one column with the top row in bit 0, and a
// full band of width bytes comes before the next. In a glyph 10 wide, pixel x 3, y 13 is bit 5 of
// byte 13. The checked at() throws if the expansion came out short, so a damaged glyph can't be
// read past its end.
Pixels pixels(const Glyph& g)
{
    const std::vector<uint8_t> bytes = expand(g);
    Pixels p;
    p.width = g.width;
    p.height = g.height;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            p.on.push_back((bytes.at(size_t(y / 8) * g.width + x) >> (y % 8)) & 1);
    return p;
}

// Packs the bytes of one UTF-8 character into a number, first byte highest: "Ё" is D0 81 and gives
// 0xD081. Pass a single character, as a longer string would run its bytes together.
CharCode code(const char* utf8)
{
    CharCode c = 0;
    for (; *utf8; ++utf8)
        c = (c << 8) | static_cast<unsigned char>(*utf8);
    return c;
}

// Splits a text into character codes. utf8Next moves p on, which is what ends the loop; a null
// text gives an empty list.
std::vector<CharCode> codes(const char* text)
{
    std::vector<CharCode> out;
    for (const char* p = text; p && *p;)
        out.push_back(utf8Next(p));
    return out;
}

// The full set of a text font: 95 printable ASCII codes, 93 others from the strings below and the
// two special codes, 190 in all. A character added here also changes the count in
// CharacterSetsAndEncoding.
std::set<CharCode> textCharacters()
{
    std::set<CharCode> out;
    for (CharCode c = 0x20; c <= 0x7E; ++c)
        out.insert(c);
    for (const char* s : {"«°±·»", "ÇÖÜçöüĞğİıŞş", "ЁЄІЇЎ", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
                          "абвгдежзийклмнопрстуфхцчшщъыьэюя", "ёєіїўҐґ"})
        for (CharCode c : codes(s))
            out.insert(c);
    out.insert(CodeSpacing);
    out.insert(CodeFallback);
    return out;
}

std::set<CharCode> digitCharacters()
{
    std::set<CharCode> out = {' ', '-', '.', ':', CodeSpacing, CodeFallback};
    for (CharCode c = '0'; c <= '9'; ++c)
        out.insert(c);
    return out;
}

// Looks a glyph up for the checks. A missing one records a failure and yields an empty glyph of no
// width, so the caller can go on without a null test; it is static because a reference to it is
// returned.
const Glyph& glyph(const Font& f, CharCode c)
{
    const Glyph* g = fontFindGlyph(c, &f);
    EXPECT_NE(g, nullptr) << std::hex << c;
    static const uint8_t none[1] = {0};
    static const Glyph empty = {none, 0, 0, 0, 0};
    return g ? *g : empty;
}

// Every glyph of a font or icon set: sorted unique codes, exact expansion, heights.
void checkEncoding(const Font& f, bool compressed)
{
    for (int i = 0; i < f.glyphCount; ++i) {
        const Glyph& g = *f.entries[i].glyph;
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << f.entries[i].code);
        // Strictly rising, so this rules out duplicates as well as disorder.
        if (i > 0) {
            EXPECT_LT(f.entries[i - 1].code, f.entries[i].code);
        }
        EXPECT_EQ(g.compressed, compressed ? 1 : 0);
        // Height is rounded up to whole bytes: a glyph 12 high takes two bytes per column, so one
        // 6 wide expands to 12 bytes.
        const size_t expected = size_t(g.width) * ((g.height + 7) / 8);
        EXPECT_EQ(expand(g).size(), expected);
        // The largest cell in the tables reaches this exactly: 57 columns of Digits120 at 15 bytes
        // each make 855.
        EXPECT_LE(expected, 855u);
    }
}

TEST(Fonts, CharacterSetsAndEncoding)
{
    for (const FontRow& row : fonts) {
        SCOPED_TRACE(row.name);
        const std::set<CharCode> want = row.digits ? digitCharacters() : textCharacters();
        std::set<CharCode> have;
        for (int i = 0; i < row.font->glyphCount; ++i)
            have.insert(row.font->entries[i].code);
        // The count is checked beside the set because a set swallows duplicates.
        EXPECT_EQ(row.font->glyphCount, row.digits ? 16 : 190);
        EXPECT_EQ(have, want);
        checkEncoding(*row.font, row.compressed);
    }
}

TEST(Fonts, Metrics)
{
    for (const FontRow& row : fonts) {
        SCOPED_TRACE(row.name);
        const Font& f = *row.font;
        for (int i = 0; i < f.glyphCount; ++i) {
            const Glyph& g = *f.entries[i].glyph;
            EXPECT_EQ(g.height, row.height) << std::hex << f.entries[i].code;
            EXPECT_GE(g.width, row.minWidth) << std::hex << f.entries[i].code;
            EXPECT_LE(g.width, row.maxWidth) << std::hex << f.entries[i].code;
        }
        // The blank and the digits share one cell width, so a changing number keeps its length on
        // the screen.
        for (CharCode c : {CharCode(' '), CharCode('0'), CharCode('1'), CharCode('4'), CharCode('8'), CharCode('9')})
            EXPECT_EQ(glyph(f, c).width, row.digitWidth) << char(c);
        // The minus of Digits40 is the one exception, 18 wide in a cell of 19.
        EXPECT_EQ(glyph(f, '-').width, row.font == &Digits40 ? row.digitWidth - 1 : row.digitWidth);
        // Integer division makes the limit half a digit rounded down: with digitWidth 5 the dot
        // may be at most 2 wide.
        EXPECT_LT(glyph(f, '.').width, row.digitWidth / 2 + 1);
        EXPECT_LT(glyph(f, ':').width, row.digitWidth / 2 + 1);

        const Pixels spacing = pixels(glyph(f, CodeSpacing));
        EXPECT_EQ(spacing.width, row.spacingWidth);
        EXPECT_EQ(spacing.ink(), 0);
        EXPECT_EQ(pixels(glyph(f, ' ')).ink(), 0);
        // The fallback glyph has to be solid across its whole cell, which sets it apart from real
        // characters.
        const Pixels block = pixels(glyph(f, CodeFallback));
        EXPECT_EQ(block.ink(), block.width * block.height);
    }
}

// The clock centres its rows assuming '.' and ':' are as wide as the spacing glyph.
TEST(Fonts, ClockSeparatorsAsWideAsSpacing)
{
    // Only the digit fonts are held to this; in the text fonts the separators just have to stay
    // within half a digit.
    for (const FontRow& row : fonts) {
        if (!row.digits)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(glyph(*row.font, '.').width, row.spacingWidth);
        EXPECT_EQ(glyph(*row.font, ':').width, row.spacingWidth);
        EXPECT_GT(pixels(glyph(*row.font, '.')).ink(), 0);
        // Two dots need more ink than one, which tells a real colon from a copied dot.
        EXPECT_GT(pixels(glyph(*row.font, ':')).ink(), pixels(glyph(*row.font, '.')).ink());
    }
}

// Glyphs carry no side bearing: ink starts in the first column and ends in the
// last or the one before. Digits sit in the middle of their common cell.
TEST(Fonts, InkFillsGlyphWidthAndDigitsAreCentred)
{
    for (const FontRow& row : fonts) {
        SCOPED_TRACE(row.name);
        const Font& f = *row.font;
        for (int i = 0; i < f.glyphCount; ++i) {
            const CharCode c = f.entries[i].code;
            const Pixels p = pixels(*f.entries[i].glyph);
            // Blanks leave before the column searches below, which need an inked column to stop
            // at.
            if (c == ' ' || c == CodeSpacing)
                continue;
            EXPECT_GT(p.ink(), 0) << std::hex << c;
            const bool cell = (c >= '0' && c <= '9') || c == '-';
            if (cell) {
                int left = 0, right = 0;
                while (!p.columnInked(left))
                    ++left;
                while (!p.columnInked(p.width - 1 - right))
                    ++right;
                // An odd remainder can't be split evenly: ink 5 wide in a cell of 8 leaves 3
                // columns, 1 on one side and 2 on the other.
                EXPECT_LE(std::abs(left - right), 1) << char(c);
            } else if (p.width > row.minWidth) {
                EXPECT_TRUE(p.columnInked(0)) << std::hex << c;
                EXPECT_TRUE(p.columnInked(p.width - 1) || p.columnInked(p.width - 2)) << std::hex << c;
            }
        }
    }
}

// Latin and Cyrillic capitals stand on one baseline and reach one height.
TEST(Fonts, CapitalsShareBaselineAndHeight)
{
    for (const FontRow& row : fonts) {
        if (row.digits)
            continue;
        SCOPED_TRACE(row.name);
        // H is the yardstick: its first inked row is the height of the capitals, its last one the
        // baseline.
        const Pixels h = pixels(glyph(*row.font, 'H'));
        // Letters with flat tops and feet only; round ones may overshoot and would fail an exact
        // comparison.
        for (CharCode c : codes("EFHIKLNTZБГЕИКМНПТШ")) {
            const Pixels p = pixels(glyph(*row.font, c));
            EXPECT_EQ(p.lastRow(), h.lastRow()) << std::hex << c;
            EXPECT_EQ(p.firstRow(), h.firstRow()) << std::hex << c;
        }
        // Marks above capitals and descenders stay inside the cell, apart from the letter.
        for (const char* marked : {"Ё", "Й", "Ї", "Ў", "Ö", "Ü", "Ğ", "İ"}) {
            const Pixels p = pixels(glyph(*row.font, code(marked)));
            // Rows count from the top, so a smaller first row means the mark rises above the
            // capital.
            EXPECT_LT(p.firstRow(), h.firstRow()) << marked;
            EXPECT_NEAR(p.lastRow(), h.lastRow(), 1) << marked;  // round letters overshoot
        }
        // The tail or cedilla has to reach below the baseline, hence a larger last row than H.
        for (const char* low : {"у", "р", "Щ", "Ç", "ş", "g"})
            EXPECT_GT(pixels(glyph(*row.font, code(low))).lastRow(), h.lastRow()) << low;
    }
}

TEST(Fonts, BoldHasMoreInkThanRegularOfTheSameHeight)
{
    const std::pair<const Font*, const Font*> pairs[] = {
        {&Text14, &Text14Bold}, {&Text16, &Text16Bold}, {&Text32, &Text32Bold}};
    // Ink is summed over the whole sample, so a single letter may gain less than the required
    // quarter as long as the total does: 1000 thin pixels call for more than 1250 bold ones.
    const std::vector<CharCode> sample = codes("AaBbEeHhMmOoSsWwЖжШшЯя");
    for (auto [regular, bold] : pairs) {
        int thin = 0, thick = 0;
        for (CharCode c : sample) {
            thin += pixels(glyph(*regular, c)).ink();
            thick += pixels(glyph(*bold, c)).ink();
        }
        EXPECT_GT(thick, thin * 5 / 4) << bold->glyphCount;
    }
}

// Every character of every text in every language is drawn from the fonts,
// not replaced by the full block.
TEST(Fonts, TextFontsHoldEveryCharacterOfTheTexts)
{
    // Checks the texts against the set, not against each font. CharacterSetsAndEncoding proves
    // that the text fonts hold exactly this set, and only both tests together show that no text
    // falls back to the block.
    const std::set<CharCode> charset = textCharacters();
    for (int32_t language = 0; language < Language::Count; ++language)
        for (uint16_t id = 0; id < TextId::Count; ++id)
            for (CharCode c : codes(textEntry(language, id)))
                EXPECT_TRUE(charset.count(c)) << "language " << language << ", text " << id << ": 0x" << std::hex
                                              << c;
}

TEST(Icons, NumbersSizesAndEncoding)
{
    // Expected pixel sizes of one icon set: the side of the pictures, and the boxes of the RDS,
    // stereo and mono labels, which share one height but not one width.
    struct Size {
        int square, rdsWidth, labelWidth, labelHeight;
    };
    const Size sizes[] = {{24, 21, 39, 10}, {32, 21, 39, 12}, {48, 32, 60, 16}, {64, 43, 82, 24}};
    // The codes come in four runs with gaps between them: 4, 9, 13 and 10 make the 36 entries
    // expected below.
    std::vector<CharCode> numbers = {0x00, 0x01, 0x02, 0x03};
    for (CharCode n = 0x20; n <= 0x28; ++n)
        numbers.push_back(n);
    for (CharCode n = 0x40; n <= 0x4C; ++n)
        numbers.push_back(n);
    for (CharCode n = 0x60; n <= 0x69; ++n)
        numbers.push_back(n);

    for (int s = 0; s < 4; ++s) {
        const Font& set = *iconSets[s];
        const Size& size = sizes[s];
        SCOPED_TRACE(size.square);
        // Stops the test on a wrong count, because the loops below index 36 entries without
        // looking at glyphCount again.
        ASSERT_EQ(set.glyphCount, 36);
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(set.entries[i].code, numbers[i]);
        checkEncoding(set, true);

        const Pixels square = pixels(glyph(set, IconId::Square));
        EXPECT_EQ(square.width, size.square);
        EXPECT_EQ(square.ink(), size.square * size.square);
        for (CharCode n : {IconId::Rds, IconId::Stereo, IconId::Mono}) {
            const Pixels p = pixels(glyph(set, n));
            EXPECT_EQ(p.width, n == IconId::Rds ? size.rdsWidth : size.labelWidth);
            EXPECT_EQ(p.height, size.labelHeight);
            // A lit box with rounded corners and the letters cut out of it.
            EXPECT_FALSE(p.at(0, 0));
            EXPECT_TRUE(p.at(p.width / 2, 0));
            // The box must stay mostly lit: a label of 39 by 10 has 390 pixels and needs more than
            // 195 and fewer than 351.
            EXPECT_GT(p.ink(), p.width * p.height / 2);
            EXPECT_LT(p.ink(), p.width * p.height * 9 / 10);
        }
        // Pictures fill their square without being blank or solid.
        for (int i = 4; i < 36; ++i) {
            // The first four entries, codes 0x00 to 0x03, are left out, as they hold the square
            // and the labels.
            const Pixels p = pixels(*set.entries[i].glyph);
            SCOPED_TRACE(testing::Message() << "icon 0x" << std::hex << set.entries[i].code);
            EXPECT_EQ(p.width, size.square);
            EXPECT_EQ(p.height, size.square);
            // For the 24 pixel set, with 576 pixels, this means more than 57 lit and fewer than
            // 432.
            EXPECT_GT(p.ink(), size.square * size.square / 10);
            EXPECT_LT(p.ink(), size.square * size.square * 3 / 4);
        }
    }
}

// Share of the combined ink that two pictures do not have in common, at the
// best of every shift of up to two grid units (1/12 of the square) between them.
// Rows are bit masks, bit x for column x.
double difference(const Pixels& a, const Pixels& b)
{
    // One 64-bit word holds a row, so pictures may be at most 64 wide.
    auto rows = [](const Pixels& p) {
        std::vector<uint64_t> out(size_t(p.height), 0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                out[size_t(y)] |= uint64_t(p.at(x, y)) << x;
        return out;
    };
    const std::vector<uint64_t> ra = rows(a), rb = rows(b);
    // Mask of the valid columns, 0xFFFFFF for a width of 24. Width 64 is handled apart because
    // shifting a 64-bit value by 64 is undefined.
    const uint64_t inside = a.width >= 64 ? ~uint64_t(0) : (uint64_t(1) << a.width) - 1;
    // Two pixels at 24 and 32, four at 48 and five at 64.
    const int reach = a.width / 12;
    double best = 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            size_t differ = 0, either = 0;
            for (int y = 0; y < a.height; ++y) {
                const int by = y + dy;
                // Rows of b shifted in from beyond its edge count as blank.
                const uint64_t row = by >= 0 && by < b.height ? rb[size_t(by)] : 0;
                // Column x + dx of b lands on column x of a. What leaves on the low side is lost
                // in the shift, and the mask drops what leaves on the high side, so pixels pushed
                // out of the frame count in neither sum.
                const uint64_t shifted = (dx >= 0 ? row >> dx : row << -dx) & inside;
                // Two pictures of 100 pixels each with 60 in common differ in 80 of 140, a share
                // of 0.57; 0 means identical and 1 nothing shared.
                differ += std::bitset<64>(ra[size_t(y)] ^ shifted).count();
                either += std::bitset<64>(ra[size_t(y)] | shifted).count();
            }
            // Avoids dividing by zero when both rows of sums are blank; best then keeps its
            // starting value, the highest possible share.
            if (either > 0)
                best = std::min(best, double(differ) / double(either));
        }
    return best;
}

// The picture with every enclosed hole filled: what the eye takes in first.
Pixels silhouette(const Pixels& p)
{
    Pixels outside{p.width, p.height, std::vector<bool>(p.on.size(), false)};
    std::vector<std::pair<int, int>> stack;
    // Marks an unlit pixel as outside and queues it. Marking at once keeps a pixel from being
    // queued twice, so the fill is sure to end.
    auto reach = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < p.width && y < p.height && !p.at(x, y) && !outside.at(x, y)) {
            outside.on[size_t(y) * p.width + x] = true;
            stack.push_back({x, y});
        }
    };
    // The whole border is seeded, not one corner, because a picture touching the edges can cut the
    // background into separate pieces.
    for (int i = 0; i < p.width; ++i) {
        reach(i, 0);
        reach(i, p.height - 1);
    }
    for (int i = 0; i < p.height; ++i) {
        reach(0, i);
        reach(p.width - 1, i);
    }
    while (!stack.empty()) {
        // Taken as a copy, since pop_back destroys the element and reach may reallocate the stack.
        const auto [x, y] = stack.back();
        stack.pop_back();
        // Only the four direct neighbours are followed, so a diagonal line of ink is enough to
        // close off a hole.
        reach(x - 1, y);
        reach(x + 1, y);
        reach(x, y - 1);
        reach(x, y + 1);
    }
    Pixels out = outside;
    // Whatever the fill did not reach is ink or an enclosed hole, so the inverse is the filled
    // picture.
    out.on.flip();
    return out;
}

// Each picture differs from every other of its set in at least a fifth of their
// ink, however the two are laid over each other. Mute (volume struck through)
// is the closest pair, by design, at about a quarter.
TEST(Icons, NoTwoPicturesOfASetAreNearlyTheSame)
{
    for (const Font* set : iconSets) {
        SCOPED_TRACE(set->entries[0].glyph->width);
        std::vector<Pixels> pictures;
        for (int i = 4; i < set->glyphCount; ++i)
            pictures.push_back(pixels(*set->entries[i].glyph));
        // k starts after i, so each pair is compared once and no picture with itself. Both indices
        // are 4 short of the entry numbers, which the message adds back.
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t k = i + 1; k < pictures.size(); ++k)
                EXPECT_GE(difference(pictures[i], pictures[k]), 0.2)
                    << std::hex << "icons 0x" << set->entries[i + 4].code << " and 0x" << set->entries[k + 4].code;
    }
}

// The centre loudspeaker is no cabinet with two round drivers: in that shape it
// was taken for the cassette. Their outlines share less than half their area.
TEST(Icons, CentreDoesNotTakeTheCassettesOutline)
{
    for (const Font* set : iconSets) {
        const Pixels centre = silhouette(pixels(glyph(*set, IconId::AudioParam + 6)));
        const Pixels cassette = silhouette(pixels(glyph(*set, IconId::InputKind + 9)));
        // Compares the outlines in place, without the shifts of difference(). Two of 300 pixels
        // with 150 in common give 150 of 450, a third, and pass. One index serves both, as the
        // pictures of a set have the same size.
        int both = 0, either = 0;
        for (size_t i = 0; i < centre.on.size(); ++i) {
            both += centre.on[i] && cassette.on[i];
            either += centre.on[i] || cassette.on[i];
        }
        EXPECT_LT(double(both) / either, 0.5) << "outline shared, icons of " << set->entries[0].glyph->width;
    }
}

TEST(Icons, LookupByNumber)
{
    const Glyph* guitar = fontFindGlyph(IconId::InputKind + 7, &Icons64);
    // Ends the test on a failed lookup, since the next lines dereference the pointer.
    ASSERT_NE(guitar, nullptr);
    EXPECT_EQ(guitar->width, 64);
    EXPECT_EQ(guitar->height, 64);
    // These codes lie directly behind the runs ending at 0x28, 0x69 and 0x03; a lookup in a gap
    // must give null and not a neighbouring icon.
    EXPECT_EQ(fontFindGlyph(0x29, &Icons64), nullptr);
    EXPECT_EQ(fontFindGlyph(0x6A, &Icons24), nullptr);
    EXPECT_EQ(fontFindGlyph(0x04, &Icons32), nullptr);
}

}  // namespace
