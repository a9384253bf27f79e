/*
 * Tracks changes as a bitmap with one bit a tile and a row of 64-bit words per band, and turns it
 * into rectangles on demand. reset sizes the bitmap, add sets bits and widens the range from first
 * to last, and take scans and clears that range, joining runs across and then down. The vector
 * that take returns belongs to this object, and the next take or reset empties it.
 */
#include "panel/dirtyregion.h"

#include <algorithm>

void DirtyRegion::reset(int width, int height)
{
    boundsWidth = std::max(width, 0);
    boundsHeight = std::max(height, 0);
    const int bands = (boundsHeight + BandHeight - 1) / BandHeight;
    // Rounds up, so a partly used word at the right edge still gets its place.
    words = (boundsWidth + TileWidth * 64 - 1) / (TileWidth * 64);
    tiles.assign(size_t(bands) * size_t(words), 0);
    rects.clear();
    rects.reserve(size_t(bands) * 8);
    first = 0;
    last = -1;
}

void DirtyRegion::add(const PixelRect& r)
{
    const PixelRect clipped = r.intersected({0, 0, boundsWidth, boundsHeight});
    if (clipped.isEmpty())
        return;
    const int top = clipped.top() / BandHeight;
    const int bottom = clipped.bottom() / BandHeight;
    const int from = clipped.left() / TileWidth;
    const int to = clipped.right() / TileWidth;
    for (int w = from / 64; w <= to / 64; ++w) {
        const int lo = std::max(from, 64 * w) - 64 * w;
        const int hi = std::min(to, 64 * w + 63) - 64 * w;
        // Sets bits lo to hi: 3 to 5 gives 0x3f & ~0x07 = 0x38. Both stay within 0 to 63, so
        // neither shift reaches the word's width.
        const uint64_t mask = (~uint64_t(0) >> (63 - hi)) & (~uint64_t(0) << lo);
        uint64_t* word = tiles.data() + size_t(top) * size_t(words) + size_t(w);
        for (int b = top; b <= bottom; ++b, word += words)
            *word |= mask;
    }
    if (first > last) {
        first = top;
        last = bottom;
    } else {
        first = std::min(first, top);
        last = std::max(last, bottom);
    }
}

const std::vector<PixelRect>& DirtyRegion::take()
{
    rects.clear();
    size_t previous = 0, previousCount = 0;  // the last band's rectangles in rects
    for (int b = first; b <= last; ++b) {
        uint64_t* band = tiles.data() + size_t(b) * size_t(words);
        const size_t start = rects.size();
        const int top = b * BandHeight;
        const int height = std::min(BandHeight, boundsHeight - top);
        int runStart = -1, runEnd = -1;  // tiles [runStart, runEnd)
        auto close = [&] {
            const int left = runStart * TileWidth;
            // The last tile may reach past the right edge, so the width is cut to the bounds.
            rects.push_back({left, top, std::min(runEnd * TileWidth, boundsWidth) - left, height});
        };
        for (int w = 0; w < words; ++w) {
            uint64_t bits = band[w];
            band[w] = 0;
            while (bits) {
                const int low = __builtin_ctzll(bits);
                // Peels off the lowest run of set bits: for 0x1c, low is 2, below is 0x1f and high
                // is 5, which leaves no bits. A run up to bit 63 gives high 64, handled apart
                // because a shift by 64 is undefined.
                const uint64_t below = bits | (bits - 1);  // set up to the run's end
                const int high = ~below ? __builtin_ctzll(~below) : 64;
                bits = high < 64 ? bits & (~uint64_t(0) << high) : 0;
                const int s = 64 * w + low;
                const int e = 64 * w + high;
                // Small gaps are bridged at the price of some unchanged tiles. A run crossing into
                // the next word has a gap of 0.
                if (runStart >= 0 && s - runEnd <= MergeGap) {
                    runEnd = e;
                } else {
                    if (runStart >= 0)
                        close();
                    runStart = s;
                    runEnd = e;
                }
            }
        }
        // The last run stays open through the scan, since a later word could have extended it.
        if (runStart >= 0)
            close();
        const size_t count = rects.size() - start;
        // The same rectangles as the band above: it grows instead.
        bool same = count > 0 && count == previousCount && rects[previous].bottom() + 1 == top;
        for (size_t i = 0; same && i < count; ++i)
            same = rects[previous + i].left() == rects[start + i].left() &&
                   rects[previous + i].right() == rects[start + i].right();
        if (same) {
            for (size_t i = 0; i < count; ++i)
                rects[previous + i].height = top + height - rects[previous + i].top();
            // Drops this band's copies but leaves previous alone, so a third matching band extends
            // the same rectangles again.
            rects.resize(start);
        } else if (count > 0) {
            previous = start;
            previousCount = count;
        }
    }
    first = 0;
    last = -1;
    return rects;
}
