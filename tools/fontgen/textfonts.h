// The 22 text and digit fonts.
#pragma once
#include <string>
#include <vector>

#include "emit.h"

std::vector<FontSource> buildTextFonts(const std::string& regularPath, const std::string& boldPath);
// A code point as its UTF-8 bytes packed big-endian.
uint32_t utf8CharCode(unsigned codepoint);
