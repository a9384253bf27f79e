// A one-bit image, row-major, used while glyphs are built.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // 0 or 1, row-major

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), bits(size_t(w) * size_t(h), 0) {}

    bool get(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && bits[size_t(y) * width + x];
    }
    void set(int x, int y, bool on = true)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[size_t(y) * width + x] = on ? 1 : 0;
    }
    int ink() const
    {
        int n = 0;
        for (uint8_t b : bits)
            n += b;
        return n;
    }
    // Leftmost and rightmost inked column, -1 when blank.
    int firstColumn() const;
    int lastColumn() const;
    int firstRow() const;
    int lastRow() const;
    // Columns [x0, x0 + w) as a new bitmap; columns outside are blank.
    Bitmap columns(int x0, int w) const;
    // Copies src with its top-left corner at (x, y); set bits only.
    void blit(const Bitmap& src, int x, int y);
};

// A glyph or icon ready to be written out.
struct GlyphImage {
    uint32_t code;
    Bitmap bitmap;
};
