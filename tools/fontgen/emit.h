// Page packing, run-length coding and the C++ source writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bitmap.h"

// Pages of 8 rows; the byte for page p, column c sits at p * width + c, bit 0 the page's top row.
std::vector<uint8_t> packPages(const Bitmap& bitmap);
// Signed control byte n: n < 0 copies -n literal bytes, n > 0 repeats the next byte n times.
std::vector<uint8_t> runLengthEncode(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> runLengthDecode(const std::vector<uint8_t>& coded);

struct FontSource {
    std::string name;     // C++ name of the Font object, e.g. "Text12"
    std::string comment;  // first line of the file
    bool compressed = false;
    std::vector<GlyphImage> glyphs;  // any order; written sorted by code
};

// Writes one .cpp that defines the Font object. Returns false on an I/O error.
bool writeFontSource(const std::string& path, const FontSource& font);
