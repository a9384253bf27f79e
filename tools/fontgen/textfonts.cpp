// Text and digit fonts: DejaVu Sans Condensed fitted to tall, narrow cells.
#include "textfonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "ft.h"

namespace {

struct FontRow {
    const char* name;
    bool digitsOnly;
    bool bold;
    int height;
    int minWidth;
    int maxWidth;
    int digitWidth;
    int spacingWidth;
    bool compressed;
};

const FontRow fontRows[] = {
    {"Text12", false, false, 12, 1, 6, 5, 1, false},
    {"Text14", false, false, 14, 1, 8, 6, 1, false},
    {"Text14Bold", false, true, 14, 2, 8, 7, 2, false},
    {"Text16", false, false, 16, 1, 8, 6, 1, false},
    {"Text16Bold", false, true, 16, 2, 8, 7, 2, false},
    {"Text18", false, false, 18, 1, 9, 7, 1, false},
    {"Text20Bold", false, true, 20, 2, 10, 8, 2, false},
    {"Text22Bold", false, true, 22, 2, 11, 9, 2, false},
    {"Text24Bold", false, true, 24, 2, 11, 10, 2, true},
    {"Text28Bold", false, true, 28, 2, 14, 11, 2, true},
    {"Text32", false, false, 32, 2, 14, 12, 2, true},
    {"Text32Bold", false, true, 32, 3, 15, 13, 3, true},
    {"Text54", false, false, 54, 3, 27, 21, 3, true},
    {"Text72", false, false, 72, 3, 30, 27, 4, true},
    {"Digits30", true, false, 30, 2, 15, 15, 2, true},
    {"Digits40", true, false, 40, 3, 19, 19, 3, true},
    {"Digits42", true, false, 42, 3, 20, 20, 3, true},
    {"Digits58", true, false, 58, 3, 27, 27, 3, true},
    {"Digits64", true, false, 64, 4, 28, 28, 4, true},
    {"Digits80", true, false, 80, 5, 40, 40, 5, true},
    {"Digits96", true, false, 96, 6, 42, 42, 6, true},
    {"Digits120", true, false, 120, 9, 57, 57, 9, true},
};

constexpr unsigned Spacing = 0x2008;
constexpr unsigned FullBlock = 0x2588;

std::vector<unsigned> textCharset()
{
    std::vector<unsigned> cs;
    for (unsigned c = 0x20; c <= 0x7E; ++c)
        cs.push_back(c);
    for (unsigned c : {0xAB, 0xB0, 0xB1, 0xB7, 0xBB})
        cs.push_back(c);
    for (unsigned c : {0xC7, 0xD6, 0xDC, 0xE7, 0xF6, 0xFC, 0x11E, 0x11F, 0x130, 0x131, 0x15E, 0x15F})
        cs.push_back(c);
    for (unsigned c : {0x401, 0x404, 0x406, 0x407, 0x40E})
        cs.push_back(c);
    for (unsigned c = 0x410; c <= 0x44F; ++c)
        cs.push_back(c);
    for (unsigned c : {0x451u, 0x454u, 0x456u, 0x457u, 0x45Eu, 0x490u, 0x491u, Spacing, FullBlock})
        cs.push_back(c);
    return cs;
}

std::vector<unsigned> digitCharset()
{
    std::vector<unsigned> cs = {' ', '-', '.'};
    for (unsigned c = '0'; c <= '9'; ++c)
        cs.push_back(c);
    cs.push_back(':');
    cs.push_back(Spacing);
    cs.push_back(FullBlock);
    return cs;
}

bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

// Characters whose ink is drawn by the font (not blanks or the block).
bool drawn(unsigned c) { return c != ' ' && c != Spacing && c != FullBlock; }

struct Fit {
    int xppem = 0;
    int yppem = 0;
    int baseline = 0;  // row of the baseline (first row below the letters' feet)
    int capTop = 0;    // top row of the capitals
    double stem = 0;   // width of a vertical stem at xppem, in pixels
};

int inkWidth(const Rendered& r)
{
    const int a = r.bitmap.firstColumn();
    return a < 0 ? 0 : r.bitmap.lastColumn() - a + 1;
}

RenderOptions sized(double xppem, double yppem, bool hinted)
{
    RenderOptions o;
    o.xppem = xppem;
    o.yppem = yppem;
    o.hinted = hinted;
    return o;
}

// Largest x size at which no digit is wider than the digit cell.
int fitDigitsWidth(FT_Face face, int yppem, int digitWidth, bool hinted)
{
    for (int x = 3 * yppem; x > 1; --x) {
        int widest = 0;
        for (unsigned c = '0'; c <= '9'; ++c)
            widest = std::max(widest, inkWidth(ftRender(face, c, sized(x, yppem, hinted))));
        if (widest <= digitWidth)
            return x;
    }
    throw std::runtime_error("digits do not fit their cell");
}

// Capitals with marks above them. Their marks are brought closer to the letter
// where the cell is too short, so they do not make every other letter smaller.
bool markedCapital(unsigned c)
{
    switch (c) {
    case 0xD6: case 0xDC: case 0x11E: case 0x130: case 0x401: case 0x407: case 0x40E: case 0x419: case 0x490:
        return true;
    default:
        return false;
    }
}

// Rows kept above the capitals for their marks.
int markRoom(int height) { return std::max(2, int(std::lround(height * 0.16))); }

// Text fonts: the largest size at which ascenders, marks above capitals and
// descenders fit the cell height. The underscore is lifted into the cell.
Fit fitText(FT_Face face, const FontRow& row, const std::vector<unsigned>& charset, bool hinted)
{
    for (int y = row.height; y > 4; --y) {
        Fit fit;
        fit.yppem = y;
        fit.xppem = fitDigitsWidth(face, y, row.digitWidth, hinted);
        Rendered h = ftRender(face, 'H', sized(fit.xppem, y, hinted));
        const int capHeight = h.top - h.bitmap.firstRow();
        int above = capHeight + markRoom(row.height), below = 0;
        for (unsigned c : charset) {
            if (!drawn(c) || c == '_')
                continue;
            Rendered r = ftRender(face, c, sized(fit.xppem, y, hinted));
            if (r.empty())
                continue;
            if (!markedCapital(c))
                above = std::max(above, r.top - r.bitmap.firstRow());
            below = std::max(below, r.bitmap.lastRow() + 1 - r.top);
        }
        if (above + below <= row.height) {
            fit.baseline = above + (row.height - above - below) / 2;
            fit.capTop = fit.baseline - capHeight;
            std::printf("%-11s ppem %dx%d, baseline %d, capitals %d\n", row.name, fit.xppem, y, fit.baseline,
                        capHeight);
            return fit;
        }
    }
    throw std::runtime_error(std::string(row.name) + ": nothing fits");
}

double stemWidth(FT_Face face, const Fit& fit, bool hinted)
{
    return inkWidth(ftRender(face, 'l', sized(fit.xppem, fit.yppem, hinted)));
}

bool rowEmpty(const Bitmap& b, int y)
{
    for (int x = 0; x < b.width; ++x)
        if (b.get(x, y))
            return false;
    return true;
}

bool rowsEqual(const Bitmap& b, int y0, int y1)
{
    for (int x = 0; x < b.width; ++x)
        if (b.get(x, y0) != b.get(x, y1))
            return false;
    return true;
}

// Removes row y; the rows above it move down by one.
void dropRow(Bitmap& b, int y)
{
    for (int r = y; r > 0; --r)
        for (int x = 0; x < b.width; ++x)
            b.set(x, r, b.get(x, r - 1));
    for (int x = 0; x < b.width; ++x)
        b.set(x, 0, false);
}

// Brings a mark above a capital down by one row: first a blank row of the
// gap (one stays), then a row that repeats its neighbour, else the top row.
void lowerMark(Bitmap& b, int first, int capTop)
{
    for (int y = capTop - 1; y > first; --y)
        if (rowEmpty(b, y) && rowEmpty(b, y - 1)) {
            dropRow(b, y);
            return;
        }
    for (int y = first + 1; y < capTop; ++y)
        if (!rowEmpty(b, y) && rowsEqual(b, y, y - 1)) {
            dropRow(b, y);
            return;
        }
    dropRow(b, first);
}

bool hasBreve(unsigned c) { return c == 0x419 || c == 0x439 || c == 0x40E || c == 0x45E || c == 0x11E || c == 0x11F; }

// At small sizes the hinter flattens a breve into a bar, which reads as a
// macron. A bar with a free row above (or two blank rows below) gets its arms back.
void restoreBreve(Bitmap& b)
{
    const int r = b.firstRow();
    if (r < 0 || r + 2 >= b.height || !rowEmpty(b, r + 1))
        return;
    int a = -1, z = -1;
    for (int x = 0; x < b.width; ++x)
        if (b.get(x, r)) {
            if (a < 0)
                a = x;
            z = x;
        }
    if (z - a < 2)
        return;
    for (int x = a; x <= z; ++x)
        if (!b.get(x, r))
            return;  // already shaped
    int bar = r, arms = r - 1;
    if (arms < 0) {
        if (!rowEmpty(b, r + 2))
            return;
        bar = r + 1;
        arms = r;
    }
    for (int x = a; x <= z; ++x) {
        b.set(x, r, false);
        b.set(x, bar, x > a && x < z);
    }
    b.set(a, arms);
    b.set(z, arms);
}

// Ink of one character at the font's size, squeezed sideways until it is no
// wider than maxInk, placed on the font's baseline in a cell of the font's height.
Bitmap drawCharacter(FT_Face face, unsigned c, const FontRow& row, const Fit& fit, bool hinted, int maxInk)
{
    RenderOptions o = sized(fit.xppem, fit.yppem, hinted);
    Rendered r = ftRender(face, c, o);
    for (double x = fit.xppem; inkWidth(r) > maxInk;) {
        x -= hinted ? 1.0 : 0.25;
        if (x < 2)
            throw std::runtime_error("cannot squeeze a glyph");
        o.xppem = x;
        // Thick stems lose weight when squeezed; give some back. Thin ones stay
        // as hinted, or the counters of Ш, Ж, W fill up.
        if (fit.stem >= 4)
            o.emboldenX = 0.6 * fit.stem * (1.0 - x / fit.xppem);
        r = ftRender(face, c, o);
    }
    // Placed in a taller cell first, with room above and below.
    const int pad = row.height;
    Bitmap tall(std::max(inkWidth(r), 0), 3 * row.height);
    tall.blit(r.bitmap.columns(r.bitmap.firstColumn(), tall.width), 0, pad + fit.baseline - r.top);
    if (tall.width == 0)
        return Bitmap(0, row.height);
    while (tall.firstRow() < pad && tall.lastRow() >= pad + fit.capTop && markedCapital(c))
        lowerMark(tall, tall.firstRow(), pad + fit.capTop);
    int shift = 0;  // the underscore and anything else too low moves up
    if (tall.lastRow() >= pad + row.height)
        shift = tall.lastRow() - (pad + row.height - 1);
    if (tall.firstRow() - shift < pad)
        std::printf("  %s U+%04X: %d rows clipped at the top\n", row.name, c, pad - (tall.firstRow() - shift));
    Bitmap cell(tall.width, row.height);
    for (int y = 0; y < row.height; ++y)
        for (int x = 0; x < tall.width; ++x)
            cell.set(x, y, tall.get(x, y + pad + shift));
    if (hasBreve(c))
        restoreBreve(cell);
    return cell;
}

// Bold made from the regular design: every stroke one pixel wider to the
// right, except where that would close a one-pixel gap (dieresis, counters of ш).
Bitmap smear(const Bitmap& b)
{
    Bitmap out(b.width + 1, b.height);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.set(x, y, b.get(x, y) || (b.get(x - 1, y) && !b.get(x + 1, y)));
    return out;
}

Bitmap centred(const Bitmap& ink, int width)
{
    Bitmap cell(width, ink.height);
    cell.blit(ink, (width - ink.width) / 2, 0);
    return cell;
}

Bitmap solid(int width, int height)
{
    Bitmap b(width, height);
    for (auto& bit : b.bits)
        bit = 1;
    return b;
}

uint32_t charCode(unsigned cp)
{
    if (cp < 0x80)
        return cp;
    if (cp < 0x800)
        return ((0xC0 | (cp >> 6)) << 8) | (0x80 | (cp & 0x3F));
    return ((0xE0 | (cp >> 12)) << 16) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | (0x80 | (cp & 0x3F));
}

// A smeared font is drawn one pixel narrower from the regular design and then
// widened by smear(); at the smallest bold sizes that keeps i-dots and counters open.
FontSource buildTextFont(FT_Face face, const FontRow& row, const std::string& faceName, bool smeared)
{
    const std::vector<unsigned> charset = textCharset();
    const bool hinted = true;
    FontRow design = row;
    if (smeared) {
        design.minWidth -= 1;
        design.maxWidth -= 1;
        design.digitWidth -= 1;
    }
    Fit fit = fitText(face, design, charset, hinted);
    fit.stem = stemWidth(face, fit, hinted);

    FontSource out;
    out.name = row.name;
    out.comment = std::string(row.name) + ": " + faceName + ", " + std::to_string(row.height) + " pixels high.";
    out.compressed = row.compressed;
    for (unsigned c : charset) {
        Bitmap b;
        if (c == ' ')
            b = Bitmap(row.digitWidth, row.height);
        else if (c == Spacing)
            b = Bitmap(row.spacingWidth, row.height);
        else if (c == FullBlock)
            b = solid(row.digitWidth, row.height);
        else {
            const bool cellWide = isDigit(c) || c == '-';
            b = drawCharacter(face, c, design, fit, hinted, cellWide ? design.digitWidth : design.maxWidth);
            if (smeared)
                b = smear(b);
            if (cellWide)
                b = centred(b, row.digitWidth);
            else if (b.width < row.minWidth)
                b = centred(b, row.minWidth);
        }
        out.glyphs.push_back({charCode(c), b});
    }
    return out;
}

// Digit fonts hold figures for the clock: the figures fill most of the cell
// height; '.' and ':' are square dots as wide as the spacing glyph.
FontSource buildDigitFont(FT_Face face, const FontRow& row, const std::string& faceName)
{
    const bool hinted = true;
    const int margin = std::max(1, int(std::lround(row.height * 0.08)));
    const int figureHeight = row.height - 2 * margin;
    Fit fit;
    int zeroTop = 0, zeroBottom = 0;  // rows of the figures' ink once placed
    for (int y = 3 * row.height; y > 4; --y) {
        RenderOptions o;
        o.xppem = y;
        o.yppem = y;
        o.hinted = hinted;
        Rendered zero = ftRender(face, '0', o);
        const int inkHeight = zero.bitmap.lastRow() - zero.bitmap.firstRow() + 1;
        if (inkHeight <= figureHeight) {
            fit.yppem = y;
            zeroTop = margin + (figureHeight - inkHeight) / 2;
            zeroBottom = zeroTop + inkHeight - 1;
            fit.baseline = zeroTop + zero.top - zero.bitmap.firstRow();
            break;
        }
    }
    fit.xppem = fitDigitsWidth(face, fit.yppem, row.digitWidth, hinted);
    fit.stem = stemWidth(face, fit, hinted);
    std::printf("%-11s ppem %dx%d, baseline %d\n", row.name, fit.xppem, fit.yppem, fit.baseline);

    const int dot = row.spacingWidth;
    const int middle = (zeroTop + zeroBottom) / 2;
    const int dotOffset = int(std::lround((zeroBottom - zeroTop) * 0.2));

    FontSource out;
    out.name = row.name;
    out.comment = std::string(row.name) + ": " + faceName + " figures, " + std::to_string(row.height) +
                  " pixels high.";
    out.compressed = row.compressed;
    for (unsigned c : digitCharset()) {
        Bitmap b;
        if (c == ' ')
            b = Bitmap(row.digitWidth, row.height);
        else if (c == Spacing)
            b = Bitmap(row.spacingWidth, row.height);
        else if (c == FullBlock)
            b = solid(row.digitWidth, row.height);
        else if (c == '.' || c == ':') {
            b = Bitmap(dot, row.height);
            auto square = [&](int bottom) {
                for (int y = bottom - dot + 1; y <= bottom; ++y)
                    for (int x = 0; x < dot; ++x)
                        b.set(x, y);
            };
            if (c == '.')
                square(zeroBottom);
            else {
                square(middle - dotOffset + dot / 2);
                square(middle + dotOffset + dot / 2);
            }
        } else {
            const int cell = (c == '-' && row.height == 40) ? row.digitWidth - 1 : row.digitWidth;
            b = centred(drawCharacter(face, c, row, fit, hinted, cell), cell);
        }
        out.glyphs.push_back({charCode(c), b});
    }
    return out;
}

}  // namespace

std::vector<FontSource> buildTextFonts(const std::string& regularPath, const std::string& boldPath)
{
    FT_Face regular = ftOpen(regularPath);
    FT_Face bold = ftOpen(boldPath);
    std::vector<FontSource> fonts;
    for (const FontRow& row : fontRows) {
        // Below 18 pixels the bold cut's hinting closes i-dots and counters.
        const bool smeared = row.bold && row.height < 18;
        FT_Face face = row.bold && !smeared ? bold : regular;
        const std::string faceName = row.bold ? (smeared ? "DejaVu Sans Condensed, emboldened by a pixel"
                                                          : "DejaVu Sans Condensed Bold")
                                               : "DejaVu Sans Condensed";
        fonts.push_back(row.digitsOnly ? buildDigitFont(face, row, faceName)
                                        : buildTextFont(face, row, faceName, smeared));
    }
    return fonts;
}

uint32_t utf8CharCode(unsigned codepoint) { return charCode(codepoint); }
