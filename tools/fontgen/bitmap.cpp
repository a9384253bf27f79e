/*
 * Finds the outermost set pixels of a bitmap, cuts out a range of columns and lays one bitmap over
 * another; the four edge searches return -1 when no pixel is set.
 */
#include "bitmap.h"

int Bitmap::firstColumn() const
{
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (get(x, y))
                return x;
    return -1;
}

int Bitmap::lastColumn() const
{
    for (int x = width - 1; x >= 0; --x)
        for (int y = 0; y < height; ++y)
            if (get(x, y))
                return x;
    return -1;
}

int Bitmap::firstRow() const
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (get(x, y))
                return y;
    return -1;
}

int Bitmap::lastRow() const
{
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            if (get(x, y))
                return y;
    return -1;
}

Bitmap Bitmap::columns(int x0, int w) const
{
    // The cut keeps the full height, so rows still line up with the source.
    Bitmap out(w, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < w; ++x)
            out.set(x, y, get(x0 + x, y));
    return out;
}

void Bitmap::blit(const Bitmap& src, int x, int y)
{
    // Clear source pixels are skipped, so what the target already holds there remains.
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx)
            if (src.get(sx, sy))
                set(x + sx, y + sy);
}
