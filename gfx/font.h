// Bitmap fonts and icon sets as constant data.
#pragma once
#include <cstdint>

// A character's UTF-8 bytes packed big-endian: 'A' = 0x41, U+015F = 0xC59F.
typedef uint32_t CharCode;

constexpr CharCode CodeSpacing = 0xE28088;   // U+2008, drawn between characters
constexpr CharCode CodeFallback = 0xE29688;  // U+2588, drawn for missing characters

struct Glyph {
    const uint8_t* data;  // pages of 8 rows, plain or run-length coded
    uint16_t width;
    uint16_t height;
    uint16_t size;  // bytes at data
    uint8_t compressed;
};

struct FontEntry {
    CharCode code;
    const Glyph* glyph;
};

// Entries sorted by ascending code, each code once.
struct Font {
    uint16_t glyphCount;
    const FontEntry* entries;
};

extern const Font Text12;
extern const Font Text14;
extern const Font Text14Bold;
extern const Font Text16;
extern const Font Text16Bold;
extern const Font Text18;
extern const Font Text20Bold;
extern const Font Text22Bold;
extern const Font Text24Bold;
extern const Font Text28Bold;
extern const Font Text32;
extern const Font Text32Bold;
extern const Font Text54;
extern const Font Text72;
extern const Font Digits30;
extern const Font Digits40;
extern const Font Digits42;
extern const Font Digits58;
extern const Font Digits64;
extern const Font Digits80;
extern const Font Digits96;
extern const Font Digits120;

// Icon sets: fonts whose codes are icon numbers.
extern const Font Icons24;
extern const Font Icons32;
extern const Font Icons48;
extern const Font Icons64;

namespace IconId {
enum : uint8_t {
    Square = 0x00,
    Rds = 0x01,
    Stereo = 0x02,
    Mono = 0x03,
    AudioParam = 0x20,  // + AudioParamIndex 0..8
    InputKind = 0x40,   // + InputKind 0..12
    Sound = 0x60,       // 0x60..0x69
};
}
