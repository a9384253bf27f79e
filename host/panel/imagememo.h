// Images the framebuffer shows as they were drawn, so that drawing one again
// at the same place in the same colours, with nothing drawn over it since,
// costs a look-up instead of a comparison of every pixel.
//
// Images are kept by their place and colours, with a copy of their bits, in a
// table of two ways a set (a third image in a set pushes out the older). Every
// change of pixels stamps the cells of CellSize x CellSize framebuffer pixels
// it touches with a running count, and the last few changes are kept as they
// were; an image still shows as drawn when none of those changes since it was
// drawn or last seen crosses it (or, further back, no cell under it was
// stamped).
#pragma once

#include <cstdint>
#include <vector>

#include "panel/pixelrect.h"

class ImageMemo {
public:
    static constexpr int CellSize = 16;
    static constexpr int Sets = 1024;

    struct Image {
        PixelRect target;     // framebuffer pixels, inside the framebuffer
        const uint8_t* bits;  // the image's page-packed bits
        size_t size;          // bytes at bits
        uint32_t set;         // the colours drawn, 0xAARRGGBB
        uint32_t clear;
    };

    // Forgets every image; the cells cover a framebuffer of this size.
    void reset(int width, int height);
    // The framebuffer shows this image as it was drawn; when it does, the
    // image counts as drawn anew, so that only later changes are looked at.
    bool shows(const Image& image);
    // The image has just been drawn (after the change of its pixels was noted).
    void drawn(const Image& image);
    // Pixels in r changed; whatever lies outside the framebuffer is ignored.
    void changed(const PixelRect& r);
    // The heap the kept bits take: it grows as more of the table fills, up to
    // 2 * Sets of the largest images drawn.
    size_t keptBytes() const;

private:
    // An image as kept (its bits lie in kept, at the entry's own index): a
    // set of two fills one cache line.
    struct Entry {
        int16_t x, y, width, height;
        uint32_t drawnAt;  // the count when it was drawn; 0: empty
        uint32_t set;
        uint32_t clear;
        uint32_t head;  // the image's first bytes, to turn most others away at once
    };
    struct alignas(64) Set {
        Entry ways[2];
    };
    static size_t setOf(const Image& image);
    static uint32_t headOf(const Image& image);
    bool holds(size_t set, int way, const Image& image, uint32_t head) const;
    bool inside(const PixelRect& r) const;
    bool changedSince(const PixelRect& r, uint32_t since) const;

    // A change of pixels, its last column and row included.
    struct Change {
        int left, top, right, bottom;
    };
    static constexpr uint32_t Recent = 32;

    int boundsWidth = 0;
    int boundsHeight = 0;
    int columns = 0;                  // cells a row
    std::vector<uint32_t> stamps;     // the count at each cell's last change
    std::vector<uint32_t> rowStamps;  // the count at the last change in each row of cells
    uint32_t count = 1;
    Change recent[Recent] = {};  // change number n at n % Recent
    std::vector<Set> sets;
    std::vector<std::vector<uint8_t>> kept;  // each entry's bits, two a set
};
