/*
 * Remembers which images the framebuffer still shows, so that a repeated draw can be skipped.
 * Framebuffer::drawPanelImage asks shows() first; when that is false it writes the pixels that
 * differ, reports them through changed() and ends with drawn(). The order matters: the entry takes
 * the running count after its own change, which would otherwise make it look drawn over. That
 * count ties the parts together, since entries, cells and the ring of recent changes are compared
 * by it.
 */
#include "panel/imagememo.h"

#include <algorithm>
#include <cstring>
#include <limits>

void ImageMemo::reset(int width, int height)
{
    boundsWidth = std::max(width, 0);
    boundsHeight = std::max(height, 0);
    columns = (boundsWidth + CellSize - 1) / CellSize;
    const int rows = (boundsHeight + CellSize - 1) / CellSize;
    // Stamps start at 0 and the count at 1, so no cell looks changed after an entry was made, and
    // a drawnAt of 0 is free to mean empty.
    stamps.assign(size_t(columns) * size_t(rows), 0);
    rowStamps.assign(size_t(rows), 0);
    sets.assign(size_t(Sets), Set{});
    kept.assign(size_t(2 * Sets), {});
    count = 1;
}

uint32_t ImageMemo::headOf(const Image& image)
{
    uint32_t head = 0;
    if (image.size)
        std::memcpy(&head, image.bits, std::min(image.size, sizeof head));
    return head;
}

bool ImageMemo::holds(size_t set, int way, const Image& image, uint32_t head) const
{
    const Entry& e = sets[set].ways[way];
    // The cheap fields come first. Equal heads prove nothing, so the comparison of the whole bits
    // below decides.
    if (e.drawnAt == 0 || e.head != head || e.x != image.target.x || e.y != image.target.y ||
        e.width != image.target.width || e.height != image.target.height || e.set != image.set ||
        e.clear != image.clear)
        return false;
    const std::vector<uint8_t>& bits = kept[2 * set + size_t(way)];
    return bits.size() == image.size && std::memcmp(bits.data(), image.bits, image.size) == 0;
}

// By place and colours only: an image drawn where another was, in the same
// colours, takes the other's entry, which no longer shows anyway.
size_t ImageMemo::setOf(const Image& image)
{
    uint64_t h = uint64_t(uint32_t(image.target.x)) * 0x9e3779b97f4a7c15ull +
                 uint64_t(uint32_t(image.target.y)) * 0xc2b2ae3d27d4eb4full +
                 (uint64_t(uint32_t(image.target.width)) << 32 | uint32_t(image.target.height)) + image.set +
                 uint64_t(image.clear) * 0x165667b19e3779f9ull;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;  // the mix of splitmix64
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return size_t(h ^ (h >> 31)) % Sets;
}

bool ImageMemo::inside(const PixelRect& r) const
{
    return r.left() >= 0 && r.top() >= 0 && r.right() < boundsWidth && r.bottom() < boundsHeight;
}

// A few changes since are compared one by one; further back, the cells under
// r, where rows of cells with no change since are passed over whole.
bool ImageMemo::changedSince(const PixelRect& r, uint32_t since) const
{
    // The ring still holds every change after since: with since 100 and count 132 these are 101 to
    // 132, but change 133 takes the slot of 101.
    if (count - since <= Recent) {
        for (uint32_t n = since + 1; n <= count; ++n) {
            const Change& c = recent[n % Recent];
            if (c.left <= r.right() && r.left() <= c.right && c.top <= r.bottom() && r.top() <= c.bottom)
                return true;
        }
        return false;
    }
    // Cells are coarser than pixels, so a change beside the image can count as a hit: one at
    // columns 0 to 3 stamps the cell of an image that starts at column 8. The error only leads to
    // drawing again.
    for (int cy = r.top() / CellSize; cy <= r.bottom() / CellSize; ++cy) {
        if (rowStamps[size_t(cy)] <= since)
            continue;
        const uint32_t* row = stamps.data() + size_t(cy) * size_t(columns);
        for (int cx = r.left() / CellSize; cx <= r.right() / CellSize; ++cx)
            if (row[cx] > since)
                return true;
    }
    return false;
}

bool ImageMemo::shows(const Image& image)
{
    if (!inside(image.target) || (!image.bits && image.size))
        return false;
    const size_t set = setOf(image);
    const uint32_t head = headOf(image);
    for (int way = 0; way < 2; ++way)
        if (holds(set, way, image, head)) {
            uint32_t& drawnAt = sets[set].ways[way].drawnAt;
            if (drawnAt != count && changedSince(image.target, drawnAt))
                return false;
            // Moving the entry up to the present keeps later gaps short, so that the exact
            // comparison with the ring can be used more often.
            drawnAt = count;
            return true;
        }
    return false;
}

void ImageMemo::drawn(const Image& image)
{
    if (!inside(image.target) || (!image.bits && image.size))
        return;
    const size_t set = setOf(image);
    Entry* ways = sets[set].ways;
    const PixelRect& t = image.target;
    // The entry of the same place and colours, else the older one.
    auto samePlace = [&](const Entry& e) {
        return e.drawnAt != 0 && e.x == t.x && e.y == t.y && e.width == t.width && e.height == t.height &&
               e.set == image.set && e.clear == image.clear;
    };
    int way = 0;
    // Reusing the entry of the same place and colours keeps the two ways from both holding it, so
    // shows() can stop at its first match. An empty way has drawnAt 0 and goes before a used one.
    if (!samePlace(ways[0]) && (samePlace(ways[1]) || ways[1].drawnAt < ways[0].drawnAt))
        way = 1;
    ways[way] = {int16_t(t.x), int16_t(t.y), int16_t(t.width), int16_t(t.height),
                 count,        image.set,    image.clear,      headOf(image)};
    kept[2 * set + size_t(way)].assign(image.bits, image.bits + image.size);
}

void ImageMemo::changed(const PixelRect& r)
{
    const PixelRect clipped = r.intersected({0, 0, boundsWidth, boundsHeight});
    if (clipped.isEmpty())
        return;
    if (count == std::numeric_limits<uint32_t>::max())
        reset(boundsWidth, boundsHeight);  // the count would wrap: every image is forgotten
    ++count;
    // A reset leaves old changes in the ring, but changedSince() reads only numbers above an
    // entry's drawnAt, and those have been written since.
    recent[count % Recent] = {clipped.left(), clipped.top(), clipped.right(), clipped.bottom()};
    for (int cy = clipped.top() / CellSize; cy <= clipped.bottom() / CellSize; ++cy) {
        uint32_t* row = stamps.data() + size_t(cy) * size_t(columns);
        // The last column is included, hence the + 1: a change at columns 10 to 40 stamps cells 0,
        // 1 and 2.
        std::fill(row + clipped.left() / CellSize, row + clipped.right() / CellSize + 1, count);
        rowStamps[size_t(cy)] = count;
    }
}

size_t ImageMemo::keptBytes() const
{
    size_t bytes = 0;
    for (const std::vector<uint8_t>& bits : kept)
        bytes += bits.capacity();
    return bytes;
}
