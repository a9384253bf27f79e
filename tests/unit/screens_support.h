// Helpers for screen tests: spell a glyph sequence and check that the panel
// shows it at a place by drawing it again and seeing that nothing changes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/displayport.h"
#include "gfx/canvas.h"
#include "gfx/text.h"
#include "tests/support/fakeport.h"

namespace screens_test {

const std::string S = "\xE2\x80\x88";  // U+2008, the narrow space
constexpr uint16_t White = 0xFFFF;
constexpr uint16_t Black = 0x0000;

// The glyphs gfxWriteString draws for a text: its characters with a narrow
// space between each two.
inline std::string spaced(const char* text)
{
    std::string out;
    const char* p = text;
    bool first = true;
    while (p && *p) {
        const char* start = p;
        utf8Next(p);
        if (!first)
            out += S;
        out.append(start, p ? p - start : 0);
        first = false;
    }
    return out;
}

// A two-digit clock field with its narrow spaces.
inline std::string field(const char* digits) { return S + spaced(digits) + S; }
inline std::string separator(const char* c) { return S + c + S; }

inline std::vector<CharCode> codes(const std::string& glyphs)
{
    std::vector<CharCode> out;
    const char* p = glyphs.c_str();
    while (p && *p)
        out.push_back(utf8Next(p));
    return out;
}

inline int textWidth(const Font* font, const std::string& glyphs)
{
    int w = 0;
    for (CharCode c : codes(glyphs)) {
        const Glyph* g = fontFindGlyph(c, font);
        w += g ? g->width : 0;
    }
    return w;
}

inline int fontHeight(const Font* font) { return font->glyphCount ? font->entries[0].glyph->height : 0; }

// Redraws the glyphs at panel position (x, y) and reports whether any pixel
// changed. Canvas state and the call log are left as they were.
inline ::testing::AssertionResult panelShows(int x, int y, const Font* font, const std::string& glyphs,
                                             uint16_t fg = White, uint16_t bg = Black)
{
    for (CharCode c : codes(glyphs))
        if (!fontFindGlyph(c, font))
            return ::testing::AssertionFailure() << "font lacks glyph 0x" << std::hex << c;
    std::vector<uint16_t> before(fake::PanelWidth * fake::PanelHeight);
    for (int j = 0; j < fake::PanelHeight; ++j)
        for (int i = 0; i < fake::PanelWidth; ++i)
            before[j * fake::PanelWidth + i] = fake::pixel(i, j);
    Canvas saved = *gfxContext()->canvas;
    const size_t logSize = fake::calls().size();

    gfxSetViewport({0, 0, fake::PanelWidth, fake::PanelHeight});
    gfxSetCursor(static_cast<int16_t>(x), static_cast<int16_t>(y));
    int drawn = 0;
    for (CharCode c : codes(glyphs)) {
        gfxDrawGlyph(fontFindGlyph(c, font), fg, bg);
        ++drawn;
    }
    *gfxContext()->canvas = saved;
    fake::calls().resize(logSize);
    if (drawn == 0)
        return ::testing::AssertionFailure() << "nothing to compare";

    int firstX = -1, firstY = -1, changed = 0;
    for (int j = 0; j < fake::PanelHeight; ++j)
        for (int i = 0; i < fake::PanelWidth; ++i) {
            const uint16_t was = before[j * fake::PanelWidth + i];
            if (fake::pixel(i, j) == was)
                continue;
            if (changed++ == 0)
                firstX = i, firstY = j;
            dispDrawPixel(static_cast<int16_t>(i), static_cast<int16_t>(j), was);  // put the screen back
        }
    fake::calls().resize(logSize);
    if (changed)
        return ::testing::AssertionFailure()
               << changed << " pixels differ, the first at (" << firstX << ", " << firstY << ")";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult showsIcon(int x, int y, const Font* icons, uint8_t number, uint16_t fg,
                                            uint16_t bg = Black)
{
    const char glyph[2] = {static_cast<char>(number), 0};
    if (number == 0 || number >= 0x80)
        return ::testing::AssertionFailure() << "icon number not spellable";
    return panelShows(x, y, icons, glyph, fg, bg);
}

// Fake calls of one kind.
inline std::vector<fake::Call> callsOf(fake::Call::Kind kind)
{
    std::vector<fake::Call> out;
    for (const fake::Call& c : fake::calls())
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

// Whether every pixel of the rectangle has the colour.
inline bool allPixels(int x, int y, int w, int h, uint16_t colour)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (fake::pixel(i, j) != colour)
                return false;
    return true;
}

}  // namespace screens_test
