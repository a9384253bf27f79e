// Thin FreeType wrapper: loading faces and rendering one glyph to a one-bit bitmap.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "bitmap.h"

// A rendered glyph: bitmap plus its placement relative to the pen on the baseline.
struct Rendered {
    Bitmap bitmap;
    int left = 0;  // x of column 0
    int top = 0;   // rows above the baseline of row 0
    bool empty() const { return bitmap.width == 0 || bitmap.height == 0; }
};

struct RenderOptions {
    double xppem = 0;
    double yppem = 0;
    bool hinted = true;      // hinted monochrome; otherwise unhinted coverage at 50 %
    double emboldenX = 0;    // pixels added to the width of every stroke
    double emboldenY = 0;
};

FT_Library ftLibrary();
FT_Face ftOpen(const std::string& path);
bool ftHasChar(FT_Face face, unsigned codepoint);
Rendered ftRender(FT_Face face, unsigned codepoint, const RenderOptions& options);
// Renders an outline given in 26.6 pixels (y up) with coverage thresholded at 50 %,
// into a bitmap of w x h: row 0 is the strip just below y = h.
Bitmap ftRenderOutline(FT_Outline* outline, int w, int h);
