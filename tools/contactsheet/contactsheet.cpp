// contactsheet: draws every font (all characters plus sample lines) and every
// icon set from the compiled glyph data into one PNG.
// Usage: contactsheet OUTPUT.png [--scale N] [--width PIXELS] [--only NAME]
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/font.h"

namespace {

struct NamedFont {
    const char* name;
    const Font* font;
    // Selects the digit samples, for fonts drawn with those instead of the text lines. Icon sets
    // get no samples.
    bool digits;
    bool icons;
};

const NamedFont fonts[] = {
    {"Text12", &Text12, false, false},         {"Text14", &Text14, false, false},
    {"Text14Bold", &Text14Bold, false, false}, {"Text16", &Text16, false, false},
    {"Text16Bold", &Text16Bold, false, false}, {"Text18", &Text18, false, false},
    {"Text20Bold", &Text20Bold, false, false}, {"Text22Bold", &Text22Bold, false, false},
    {"Text24Bold", &Text24Bold, false, false}, {"Text28Bold", &Text28Bold, false, false},
    {"Text32", &Text32, false, false},         {"Text32Bold", &Text32Bold, false, false},
    {"Text54", &Text54, false, false},         {"Text72", &Text72, false, false},
    {"Digits30", &Digits30, true, false},      {"Digits40", &Digits40, true, false},
    {"Digits42", &Digits42, true, false},      {"Digits58", &Digits58, true, false},
    {"Digits64", &Digits64, true, false},      {"Digits80", &Digits80, true, false},
    {"Digits96", &Digits96, true, false},      {"Digits120", &Digits120, true, false},
    {"Icons24", &Icons24, false, true},        {"Icons32", &Icons32, false, true},
    {"Icons48", &Icons48, false, true},        {"Icons64", &Icons64, false, true},
};

// The number of lines here and in digitSamples is repeated in main, so change both together.
const char* const textSamples[] = {
    "The quick brown fox jumps over the lazy dog. Volume -12 dB, FM 87.50",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. ЁЛКА Ж Ш Щ Ю Я",
    "Ґанок, їжак, єнот, Ўзор і ўсё. ПОНЕДІЛОК СУБОТА НЯДЗЕЛЯ ЧАЦВЕР",
    "Pijamalı hasta yağız şoföre çabucak güvendi. İĞNE ÇÖÜŞ ıiİI «±20°·5»",
};

const char* const digitSamples[] = {"12:34:56", "31.12.2024", "-- 0123456789"};

// Stays empty during the measuring pass, since its height is not known until that pass ends.
QImage sheet;
int scale = 1;

void fill(int x, int y, int w, int h, QRgb c)
{
    // Pixels outside the sheet are dropped, so a line that is too wide is cut off at the edge.
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (xx >= 0 && yy >= 0 && xx < sheet.width() && yy < sheet.height())
                sheet.setPixel(xx, yy, c);
}

// Takes unscaled coordinates; each glyph pixel becomes a square of scale by scale sheet pixels.
void plot(int x, int y, QRgb c) { fill(x * scale, y * scale, scale, scale, c); }

std::vector<uint8_t> expand(const Glyph& g)
{
    if (!g.compressed)
        return std::vector<uint8_t>(g.data, g.data + g.size);
    // Run-length data: a positive count repeats the next byte, a negative one copies that many
    // bytes as they are. The bytes 03 AA FE 01 02 give AA AA AA 01 02, as FE read as signed is -2.
    // A zero count adds nothing.
    std::vector<uint8_t> out;
    for (int i = 0; i < g.size;) {
        int n = int8_t(g.data[i++]);
        if (n > 0) {
            out.insert(out.end(), size_t(n), g.data[i++]);
        } else {
            for (int k = 0; k < -n; ++k)
                out.push_back(g.data[i++]);
        }
    }
    return out;
}

// Draws the glyph opaque, like the panel does; returns its width.
bool painting = true;

int drawGlyph(const Glyph* g, int x, int y, QRgb on, QRgb off)
{
    // A missing glyph takes no room, so text continues at the same place.
    if (!g)
        return 0;
    // While measuring, the width is returned without touching the sheet, so layout code can run
    // the same calls in both passes.
    if (!painting)
        return g->width;
    std::vector<uint8_t> bytes = expand(*g);
    for (int row = 0; row < g->height; ++row)
        for (int col = 0; col < g->width; ++col) {
            // Each byte holds eight pixels of one column, lowest bit on top, and the bytes run
            // across in bands of eight rows. In a glyph 12 wide, row 10 of column 3 is bit 2 of
            // byte 15.
            bool set = (bytes[size_t(row / 8) * g->width + col] >> (row % 8)) & 1;
            plot(x + col, y + row, set ? on : off);
        }
    return g->width;
}

const Glyph* find(const Font* f, CharCode code)
{
    for (int i = 0; i < f->glyphCount; ++i)
        if (f->entries[i].code == code)
            return f->entries[i].glyph;
    return nullptr;
}

const Glyph* lookup(const Font* f, CharCode code)
{
    const Glyph* g = find(f, code);
    // Still null if the font has no fallback glyph either.
    return g ? g : find(f, CodeFallback);
}

CharCode next(const char*& p)
{
    auto b = static_cast<unsigned char>(*p++);
    // The code is the character's UTF-8 bytes packed together, not its Unicode number: the two
    // bytes D0 81 become 0xD081. The font entries are matched against codes in this form.
    CharCode v = b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The check for the terminator stops a cut-off character from reading past the end of the
    // string.
    while (more-- > 0 && *p)
        v = (v << 8) | static_cast<unsigned char>(*p++);
    return v;
}

// A string with the spacing glyph between characters; returns the width.
int drawString(const Font* f, const char* text, int x, int y, QRgb on, QRgb off)
{
    int x0 = x;
    while (*text) {
        x += drawGlyph(lookup(f, next(text)), x, y, on, off);
        // next() has already moved the pointer on, so this tests for a following character and
        // leaves no spacing after the last one.
        if (*text)
            x += drawGlyph(lookup(f, CodeSpacing), x, y, on, off);
    }
    return x - x0;
}

// Takes the first glyph as the measure for the whole font, so the font must not be empty; main
// skips empty ones before asking.
int fontHeight(const Font* f) { return f->entries[0].glyph->height; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [--scale N] [--width PIXELS] [--only NAME]\n", argv[0]);
        return 2;
    }
    const char* only = nullptr;
    int width = 1280;
    // Options are read in pairs. A last option without a value is ignored, and so is an unknown
    // name together with its value.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--scale"))
            scale = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--width"))
            width = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--only"))
            only = argv[i + 1];
    }
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), grey = qRgb(132, 130, 132);
    const QRgb panel = qRgb(33, 36, 33), cyan = qRgb(0, 255, 255);
    const Font* label = &Text16;

    // Two passes: measure the height, then draw.
    int height = 0;
    // Both passes must advance y in the same way, or the height measured first would not fit what
    // is drawn second.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            sheet = QImage(width * scale, height * scale, QImage::Format_RGB32);
            sheet.fill(black);
        }
        painting = pass == 1;
        auto draw = [&](bool on) { return pass == 1 && on; };
        int y = 8;
        for (const NamedFont& nf : fonts) {
            if (only && std::strcmp(only, nf.name))
                continue;
            const Font* f = nf.font;
            if (f->glyphCount == 0)
                continue;
            const int h = fontHeight(f);
            std::string title = std::string(nf.name) + "  (" + std::to_string(f->glyphCount) + " glyphs)";
            if (draw(true))
                drawString(label, title.c_str(), 8, y, grey, black);
            y += fontHeight(label) + 4;
            // Every glyph, spaced like text; icons on a panel so their cells show.
            int x = 8;
            int rowHeight = h;
            for (int i = 0; i < f->glyphCount; ++i) {
                const Glyph* g = f->entries[i].glyph;
                // Fonts other than icon sets need a spacing or fallback glyph here, as the result
                // is used unchecked.
                int gap = nf.icons ? 8 : lookup(f, CodeSpacing)->width;
                if (x + g->width > width - 8) {
                    x = 8;
                    y += rowHeight + (nf.icons ? 8 : 4);
                    // The new row takes its height from its own glyphs, which may be lower or
                    // higher than those before.
                    rowHeight = 0;
                }
                rowHeight = std::max(rowHeight, int(g->height));
                if (draw(true)) {
                    // Icon codes 1 to 3 are drawn in cyan on black instead of white on the panel
                    // colour.
                    if (nf.icons && f->entries[i].code >= 1 && f->entries[i].code <= 3)
                        drawGlyph(g, x, y, cyan, black);
                    else
                        drawGlyph(g, x, y, white, nf.icons ? panel : black);
                }
                x += g->width + gap;
            }
            y += rowHeight + 8;
            if (!nf.icons) {
                const char* const* samples = nf.digits ? digitSamples : textSamples;
                const int count = nf.digits ? 3 : 4;
                int x = 8;
                for (int s = 0; s < count; ++s) {
                    // Painting is switched off even in the second pass, to learn the width before
                    // choosing the position, and then put back to what the pass needs.
                    painting = false;
                    const int w = drawString(f, samples[s], 0, 0, white, black);
                    painting = pass == 1;
                    // A sample already at the left margin stays there even if too wide, because
                    // moving down would not help.
                    if (x > 8 && x + w > width - 8) {
                        x = 8;
                        y += h + 4;
                    }
                    drawString(f, samples[s], x, y, white, black);
                    x += w + 40;
                    // Text samples take a line each, while digit samples share a line, 40 pixels
                    // apart, until the width runs out.
                    if (!nf.digits) {
                        x = 8;
                        y += h + 4;
                    }
                }
                // Closes the last shared line of digits; text lines have already moved y on.
                if (nf.digits)
                    y += h + 4;
            }
            y += 12;
        }
        // In unscaled pixels; the second pass multiplies it by scale.
        height = y;
    }
    // Written as PNG whatever the file name's suffix.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
