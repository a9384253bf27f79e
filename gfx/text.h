// Text output at the canvas cursor: UTF-8 decoding, glyph lookup, alignment,
// margins and number formatting. Nothing here allocates.
#pragma once
#include <cstdint>

#include "gfx/font.h"

namespace TextAlign {
enum : uint8_t { Left = 0, Center = 1, Right = 2 };
}

constexpr int TextBufferSize = 64;

void gfxSetFont(const Font* font);
void gfxSetForeground(uint16_t colour);
void gfxSetBackground(uint16_t colour);
void gfxSetAlign(uint8_t align);
void gfxSetCursor(int16_t x, int16_t y);
void gfxSetCursorX(int16_t x);
void gfxSetCursorY(int16_t y);
void gfxSetMargins(bool on);

// Decodes one character and advances p; at the end (or inside a truncated
// sequence at the end) returns CodeFallback and sets p to null.
CharCode utf8Next(const char*& p);
// Decodes at most capacity - 1 characters; out is ended by a 0 code. Returns the count.
int utf8ToCodes(const char* text, CharCode* out, int capacity);
// Encodes a 0-ended code array; writes at most capacity bytes including the
// zero byte. A character that does not fit ends the text.
void codesToUtf8(const CharCode* codes, char* out, int capacity);

// Current font's table with the U+2588 fallback.
int gfxGlyphIndex(CharCode code);
CharCode gfxGlyphCode(int16_t index);
const Glyph* gfxLookupGlyph(CharCode code);  // null when the font has no fallback
int gfxGlyphWidth(CharCode code);            // 0 when there is no glyph
// Exact lookup without fallback.
const Glyph* fontFindGlyph(CharCode code, const Font* font);

void gfxDrawGlyph(const Glyph* glyph, uint16_t colourSet, uint16_t colourClear);
int gfxWriteChar(CharCode code);
int gfxWriteString(const char* text);
char* formatNumber(int32_t value, int8_t width, char pad, uint8_t base);
int gfxWriteNumber(int32_t value, int8_t width, char pad, uint8_t base);
int gfxWriteCopy(const char* text);
