// What the drawing of one frame changed in the framebuffer, kept cheaply
// enough for hundreds of small fills and handed to the widget as a few
// rectangles to repaint. No Qt: every host shares it.
//
// The framebuffer is cut into bands of BandHeight rows and each band into tiles
// TileWidth pixels wide; a change marks the tiles it touches. A band's marked
// tiles become rectangles, one for each run of tiles, where runs no more than
// MergeGap tiles apart make one rectangle: every rectangle of a repaint costs
// Qt and the X server about as much as copying a few thousand pixels more.
// Bands with the same rectangles make one taller rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "panel/pixelrect.h"

class DirtyRegion {
public:
    static constexpr int BandHeight = 8;
    static constexpr int TileWidth = 32;
    static constexpr int MergeGap = 6;

    // Forgets everything and fits the bands to a framebuffer of this size.
    void reset(int width, int height);
    // Marks a rectangle as changed; whatever lies outside the framebuffer is ignored.
    void add(const PixelRect& r);
    bool isEmpty() const { return first > last; }
    // Everything marked since the last call, inside the framebuffer, as
    // rectangles that do not overlap (valid until the next call); then empty again.
    const std::vector<PixelRect>& take();

private:
    int boundsWidth = 0;
    int boundsHeight = 0;
    int words = 0;                 // 64-tile words per band
    std::vector<uint64_t> tiles;   // band b's words from b * words
    std::vector<PixelRect> rects;  // take()'s, kept to spare allocations
    int first = 0;                 // bands that may hold marks
    int last = -1;
};
