/*
 * Remembers which images were drawn where, to tell whether one still stands untouched in the
 * framebuffer. changed raises a counter and stamps it on the cells it touches, drawn stores an
 * image with the counter's current value, and shows compares that value with the newest stamp
 * under the target. The changed call for an image's own pixels must come before its drawn call, or
 * the image counts as overwritten.
 */
#include "imagememo.h"

#include <algorithm>
#include <cstring>
#include <limits>

uint64_t ImageMemo::signature(const uint8_t* data, int width, int height)
{
    // One bit a pixel, with the height rounded up to whole eights: 10 by 12 is 20 bytes, hashed as
    // two words and four single bytes.
    const size_t n = size_t(width) * size_t((height + 7) / 8);
    uint64_t h = 0xcbf29ce484222325ull ^ (uint64_t(width) << 32) ^ uint64_t(height);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // Copied because data need not be aligned for a 64-bit read.
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        // Multiplying carries changes only upwards; the shift brings high bits back down.
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ data[i]) * 0x100000001b3ull;
    return h;
}

void ImageMemo::reset(QSize size)
{
    bounds = size.isValid() ? size : QSize(0, 0);
    columns = (bounds.width() + CellSize - 1) / CellSize;
    const int rows = (bounds.height() + CellSize - 1) / CellSize;
    stamps.assign(size_t(columns) * size_t(rows), 0);
    sets.assign(size_t(Sets), Set{});
    // Starts at 1 because a drawnAt of 0 marks an unused entry.
    count = 1;
}

bool ImageMemo::Entry::holds(const Image& image) const
{
    return drawnAt != 0 && signature == image.signature && x == image.target.x() && y == image.target.y() &&
           width == image.target.width() && height == image.target.height() && set == image.set && clear == image.clear;
}

size_t ImageMemo::setOf(const Image& image)
{
    uint64_t h = image.signature + uint64_t(uint32_t(image.target.x())) * 0x9e3779b97f4a7c15ull +
                 uint64_t(uint32_t(image.target.y())) * 0xc2b2ae3d27d4eb4full + image.set +
                 uint64_t(image.clear) * 0x165667b19e3779f9ull;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;  // the mix of splitmix64
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return size_t(h ^ (h >> 31)) % Sets;
}

// The rectangle must lie inside the bounds, which shows checks first. Stamps cover whole cells, so
// a change close to the image may count against it, which errs towards drawing again.
uint32_t ImageMemo::lastChange(const QRect& r) const
{
    uint32_t last = 0;
    for (int cy = r.top() / CellSize; cy <= r.bottom() / CellSize; ++cy) {
        const uint32_t* row = stamps.data() + size_t(cy) * size_t(columns);
        for (int cx = r.left() / CellSize; cx <= r.right() / CellSize; ++cx)
            last = std::max(last, row[cx]);
    }
    return last;
}

bool ImageMemo::shows(const Image& image) const
{
    if (!QRect(QPoint(0, 0), bounds).contains(image.target))
        return false;
    for (const Entry& e : sets[setOf(image)].ways)
        if (e.holds(image))
            return e.drawnAt == count || lastChange(image.target) <= e.drawnAt;
    return false;
}

void ImageMemo::drawn(const Image& image)
{
    if (!QRect(QPoint(0, 0), bounds).contains(image.target))
        return;
    Entry* ways = sets[setOf(image)].ways;
    // The image's own entry, else the older one.
    Entry* e = &ways[0];
    // An unused entry has drawnAt 0 and so is taken first. With entries from 5 and 9, the one from
    // 5 is replaced.
    if (!ways[0].holds(image) && (ways[1].holds(image) || ways[1].drawnAt < ways[0].drawnAt))
        e = &ways[1];
    const QRect& t = image.target;
    *e = {int16_t(t.x()), int16_t(t.y()), int16_t(t.width()), int16_t(t.height()),
          count,          image.set,      image.clear,        image.signature};
}

void ImageMemo::changed(const QRect& r)
{
    const QRect clipped = r.intersected(QRect(QPoint(0, 0), bounds));
    if (clipped.isEmpty())
        return;
    if (count == std::numeric_limits<uint32_t>::max())
        reset(bounds);  // the count would wrap: every image is forgotten
    ++count;
    for (int cy = clipped.top() / CellSize; cy <= clipped.bottom() / CellSize; ++cy) {
        uint32_t* row = stamps.data() + size_t(cy) * size_t(columns);
        // The end of the fill is exclusive, hence the 1 added to the last cell.
        std::fill(row + clipped.left() / CellSize, row + clipped.right() / CellSize + 1, count);
    }
}
