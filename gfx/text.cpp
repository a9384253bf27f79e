/*
 * Draws text and numbers on the canvas kept by gfx/canvas.cpp. utf8Next splits a string into
 * packed codes, each code is looked up in the current font, and gfxDrawGlyph hands the bitmap to
 * the display port and moves the cursor. Numbers are formatted into a static buffer and then take
 * the same path. Font, colours, alignment and cursor are canvas state, so set them before writing;
 * the static buffers are reused from call to call.
 */
#include "gfx/text.h"

#include "core/displayport.h"
#include "gfx/canvas.h"

namespace {

MonoImage glyphImage;
// One byte longer than TextBufferSize for gfxWriteCopy's closing zero. formatNumber returns a
// pointer to it, so that text lasts until the next number or copy.
char textBuffer[TextBufferSize + 1];

Canvas& canvas() { return *gfxContext()->canvas; }

bool hasEntries(const Font* font) { return font && font->entries && font->glyphCount > 0; }

// Index of the code in the font's table, or -1.
int findIndex(const Font* font, CharCode code)
{
    if (!hasEntries(font))
        return -1;
    for (int i = 0; i < font->glyphCount; ++i)
        if (font->entries[i].code == code)
            return i;
    return -1;
}

int lookupIndex(CharCode code)
{
    // The result is -1 only when the font has neither the code nor the fallback character.
    const Font* font = canvas().font;
    const int i = findIndex(font, code);
    return i >= 0 ? i : findIndex(font, CodeFallback);
}

// utf8Next nulls its pointer when the text breaks off inside a character; the null test here then
// ends the caller's loop.
bool moreText(const char* p) { return p && *p; }

// Expands run-length records into the image buffer. Fails on a zero control
// byte, on a record that runs past the data, and unless the output is exactly
// `expected` bytes.
bool expand(const Glyph& glyph, int32_t expected)
{
    // The size test comes before any write and each record is held to expected, so the output
    // stays within the image buffer.
    if (!glyph.data || expected > static_cast<int32_t>(ImageBufferSize))
        return false;
    uint8_t* out = gfxImageBuffer();
    const uint8_t* in = glyph.data;
    const int32_t size = glyph.size;
    int32_t i = 0;
    int32_t n = 0;
    while (i < size) {
        // A signed count: positive repeats the next byte, negative copies that many bytes. 03 FF
        // FE 01 02 gives FF FF FF 01 02.
        const int8_t control = static_cast<int8_t>(in[i++]);
        if (control == 0)
            return false;
        if (control < 0) {
            const int32_t count = -int32_t(control);
            if (i + count > size || n + count > expected)
                return false;
            for (int32_t k = 0; k < count; ++k)
                out[n++] = in[i++];
        } else {
            if (i >= size || n + control > expected)
                return false;
            const uint8_t value = in[i++];
            for (int32_t k = 0; k < control; ++k)
                out[n++] = value;
        }
    }
    return n == expected;
}

}  // namespace

void gfxSetFont(const Font* font) { canvas().font = font; }
void gfxSetForeground(uint16_t colour) { canvas().foreground = colour; }
void gfxSetBackground(uint16_t colour) { canvas().background = colour; }
void gfxSetAlign(uint8_t align) { canvas().align = align; }

void gfxSetCursor(int16_t x, int16_t y)
{
    canvas().cursorX = x;
    canvas().cursorY = y;
}

void gfxSetCursorX(int16_t x) { canvas().cursorX = x; }
void gfxSetCursorY(int16_t y) { canvas().cursorY = y; }
void gfxSetMargins(bool on) { canvas().margins = on ? 1 : 0; }

// Packs one character's bytes high byte first and moves p past it: C5 9F returns 0xC59F. Test
// moreText before calling, since empty text also yields CodeFallback.
CharCode utf8Next(const char*& p)
{
    CharCode v = 0;
    int k = 0;
    for (;;) {
        if (!p || *p == 0) {
            p = nullptr;
            return CodeFallback;
        }
        const uint8_t b = static_cast<uint8_t>(*p++);
        if ((b & 0xC0) == 0x80) {
            v = (v << 8) | b;
            // k counts the continuation bytes still due; a stray one, met with k = 0, is returned
            // as it is.
            if (k == 0 || --k == 0)
                return v;
        } else if (b < 0x80) {
            return b;
        } else if ((b & 0xE0) == 0xC0) {
            // A lead byte starts the code afresh, dropping a sequence left unfinished before it.
            v = b;
            k = 1;
        } else if ((b & 0xF0) == 0xE0) {
            v = b;
            k = 2;
        } else if ((b & 0xF8) == 0xF0) {
            v = b;
            k = 3;
        } else {
            return b;
        }
    }
}

int utf8ToCodes(const char* text, CharCode* out, int capacity)
{
    if (!out || capacity <= 0)
        return 0;
    int n = 0;
    const char* p = text;
    // One place is kept for the closing zero: capacity 4 takes three codes.
    while (moreText(p) && n < capacity - 1)
        out[n++] = utf8Next(p);
    out[n] = 0;
    return n;
}

void codesToUtf8(const CharCode* codes, char* out, int capacity)
{
    if (!out || capacity <= 0)
        return;
    int n = 0;
    for (; codes && *codes; ++codes) {
        const CharCode c = *codes;
        int len;
        // The marker bits tell the length: 0xC59F & 0xE0C0 is 0xC080, so two bytes. Codes that
        // match no pattern are skipped.
        if ((c & 0x80) == 0)
            len = 1;
        else if ((c & 0xE0C0) == 0xC080)
            len = 2;
        else if ((c & 0xF0C0C0) == 0xE08080)
            len = 3;
        else if ((c & 0xF8C0C0C0) == 0xF0808080)
            len = 4;
        else
            continue;
        // A character that does not fit before the zero byte ends the text.
        if (n + len > capacity - 1)
            break;
        for (int i = len - 1; i >= 0; --i)
            out[n++] = static_cast<char>((c >> (8 * i)) & 0xFF);
    }
    out[n] = 0;
}

int gfxGlyphIndex(CharCode code) { return lookupIndex(code); }

CharCode gfxGlyphCode(int16_t index)
{
    const Font* font = canvas().font;
    if (!hasEntries(font) || index < 0 || index >= font->glyphCount)
        return CodeFallback;
    return font->entries[index].code;
}

const Glyph* gfxLookupGlyph(CharCode code)
{
    const int i = lookupIndex(code);
    return i >= 0 ? canvas().font->entries[i].glyph : nullptr;
}

int gfxGlyphWidth(CharCode code)
{
    const Glyph* glyph = gfxLookupGlyph(code);
    return glyph ? glyph->width : 0;
}

// Unlike gfxLookupGlyph, this has no fallback: a missing code gives null.
const Glyph* fontFindGlyph(CharCode code, const Font* font)
{
    const int i = findIndex(font, code);
    return i >= 0 ? font->entries[i].glyph : nullptr;
}

void gfxDrawGlyph(const Glyph* glyph, uint16_t colourSet, uint16_t colourClear)
{
    if (!glyph)
        return;
    Canvas& cv = canvas();
    glyphImage.width = static_cast<int16_t>(glyph->width);
    glyphImage.height = static_cast<int16_t>(glyph->height);
    bool ready;
    if (glyph->compressed) {
        // A byte covers 8 rows of one column, rounded up: 24 x 30 takes 24 * 4 = 96 bytes.
        const int32_t expected = int32_t(glyph->width) * ((int32_t(glyph->height) + 7) / 8);
        ready = expand(*glyph, expected);
        glyphImage.data = gfxImageBuffer();
    } else {
        ready = glyph->data != nullptr;
        glyphImage.data = glyph->data;
    }
    if (ready)
        dispDrawImage(&glyphImage, static_cast<int16_t>(cv.viewport.x + cv.cursorX),
                      static_cast<int16_t>(cv.viewport.y + cv.cursorY), colourSet, colourClear);
    // The cursor moves even when the bitmap could not be drawn, which keeps it in step with the
    // widths gfxWriteString measures.
    cv.cursorX = static_cast<int16_t>(cv.cursorX + glyph->width);
}

int gfxWriteChar(CharCode code)
{
    if (!hasEntries(canvas().font))
        return 0;
    const Glyph* glyph = gfxLookupGlyph(code);
    if (!glyph)
        return 0;
    gfxDrawGlyph(glyph, canvas().foreground, canvas().background);
    return glyph->width;
}

int gfxWriteString(const char* text)
{
    Canvas& cv = canvas();
    const bool margins = cv.margins != 0;
    // Measures the string with the same spacing rules as the drawing loop below, so the two must
    // change together. Three characters of width 10 with spacing 2 take 34, or 38 with margins;
    // centred on 240 they then start at 221.
    if (cv.align != TextAlign::Left) {
        const int32_t s = gfxGlyphWidth(CodeSpacing);
        int32_t total = margins ? s : 0;
        const char* p = text;
        while (moreText(p)) {
            total += gfxGlyphWidth(utf8Next(p));
            if (moreText(p))
                total += s;
        }
        if (margins)
            total += s;
        if (cv.align == TextAlign::Center)
            cv.cursorX = static_cast<int16_t>(cv.cursorX - static_cast<uint16_t>(total) / 2);
        else if (cv.align == TextAlign::Right)
            cv.cursorX = static_cast<int16_t>(cv.cursorX - total);
    }
    // Alignment holds for one string only; set it again before the next.
    cv.align = TextAlign::Left;

    int sum = 0;
    if (margins)
        sum += gfxWriteChar(CodeSpacing);
    const char* p = text;
    while (moreText(p)) {
        sum += gfxWriteChar(utf8Next(p));
        if (moreText(p))
            sum += gfxWriteChar(CodeSpacing);
    }
    if (margins)
        sum += gfxWriteChar(CodeSpacing);
    return sum;
}

// The width is kept within the buffer (1..63). Digits that do not fit are
// dropped from the left, and so is a '-' without room. A base below 2 counts
// as 10; a negative value in another base shows as 0.
char* formatNumber(int32_t value, int8_t width, char pad, uint8_t base)
{
    int w = width;
    if (w < 1)
        w = 1;
    if (w > TextBufferSize - 1)
        w = TextBufferSize - 1;
    if (base < 2)
        base = 10;

    char sign = pad;
    uint32_t magnitude = value > 0 ? static_cast<uint32_t>(value) : 0;
    if (value < 0 && base == 10) {
        // Negating as unsigned also handles -2147483648, whose magnitude does not fit in an
        // int32_t.
        magnitude = 0u - static_cast<uint32_t>(value);
        sign = '-';
    }

    for (int i = 0; i < w; ++i)
        textBuffer[i] = pad;
    textBuffer[w] = 0;

    // Digits go in from the right: -42 in width 5 padded with spaces gives two spaces and -42,
    // while 42 in width 1 keeps only the 2.
    int pos = w - 1;
    if (magnitude == 0) {
        textBuffer[pos--] = '0';
    } else {
        while (magnitude > 0 && pos >= 0) {
            const uint32_t digit = magnitude % base;
            textBuffer[pos--] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
            magnitude /= base;
        }
    }
    if (pos >= 0)
        textBuffer[pos] = sign;
    return textBuffer;
}

int gfxWriteNumber(int32_t value, int8_t width, char pad, uint8_t base)
{
    return gfxWriteString(formatNumber(value, width, pad, base));
}

int gfxWriteCopy(const char* text)
{
    // Forward copy: safe when text is textBuffer itself or lies inside it.
    int i = 0;
    if (text)
        for (; i < TextBufferSize && text[i]; ++i)
            textBuffer[i] = text[i];
    // Clears the rest, closing zero included, so nothing of a longer earlier text remains.
    for (; i <= TextBufferSize; ++i)
        textBuffer[i] = 0;
    return gfxWriteString(textBuffer);
}
