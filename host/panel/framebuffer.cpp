#include "panel/framebuffer.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "panel/lighter.h"

namespace {
// Fills up to this many framebuffer pixels wide are compared and written with
// code made for their width; wider ones a row at a time with the C library.
constexpr int NarrowFill = 16;
// The rows of a fill lie a page apart and are cold after a frame's wait: each
// row is fetched this many rows ahead, so that the misses overlap.
constexpr int FetchAhead = 16;
constexpr uint32_t Black = 0xff000000u;

// Fills rows of Width pixels that differ from rgb, comparing and writing two
// pixels a word; returns the first and last row written in top and bottom
// (top stays -1 when none differed).
template <int Width>
void fillNarrow(uint32_t* line, int stride, int rows, uint32_t rgb, int& top, int& bottom)
{
    const uint64_t pair = uint64_t(rgb) << 32 | rgb;
    int first = -1, last = -1;
    for (int r = 0; r < rows; ++r, line += stride) {
        if (r + FetchAhead < rows)
            __builtin_prefetch(line + FetchAhead * stride, 1);
        uint64_t differs = 0;
        for (int i = 0; i + 1 < Width; i += 2) {
            uint64_t word;
            std::memcpy(&word, line + i, sizeof word);
            differs |= word ^ pair;
        }
        if (Width % 2)
            differs |= line[Width - 1] ^ rgb;
        if (differs) {
            for (int i = 0; i + 1 < Width; i += 2)
                std::memcpy(line + i, &pair, sizeof pair);
            if (Width % 2)
                line[Width - 1] = rgb;
            first = first < 0 ? r : first;
            last = r;
        }
    }
    top = first;
    bottom = last;
}

using NarrowFiller = void (*)(uint32_t*, int, int, uint32_t, int&, int&);

template <size_t... Widths>
constexpr std::array<NarrowFiller, sizeof...(Widths)> narrowFillers(std::index_sequence<Widths...>)
{
    return {{&fillNarrow<int(Widths) + 1>...}};
}

// fillers[w - 1] fills rows w pixels wide.
constexpr auto fillers = narrowFillers(std::make_index_sequence<NarrowFill>());

// The framebuffer's memory, in huge pages where the system gives them: its
// rows lie a page apart, and a spectrum column touches dozens of them a frame.
uint32_t* allocatePixels(size_t count)
{
    constexpr size_t HugePage = size_t(2) << 20;
    const size_t bytes = count * sizeof(uint32_t);
    const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* memory = std::aligned_alloc(HugePage, rounded);
    if (!memory)
        return static_cast<uint32_t*>(std::malloc(bytes));
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<uint32_t*>(memory);
}
}  // namespace

Framebuffer::Framebuffer() = default;

Framebuffer::~Framebuffer() { std::free(bits); }

void Framebuffer::setPanel(int width, int height, int zoom)
{
    assert(width > 0 && height > 0 && zoom >= MinZoom && zoom <= MaxZoom);
    panelW = width;
    panelH = height;
    scale = zoom;
}

void Framebuffer::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == w && height == h)
        return;
    uint32_t* next = width && height ? allocatePixels(size_t(width) * size_t(height)) : nullptr;
    if (next) {
        std::fill(next, next + size_t(width) * size_t(height), Black);
        const int keepW = std::min(width, w), keepH = std::min(height, h);
        for (int r = 0; r < keepH; ++r)
            std::memcpy(next + size_t(r) * size_t(width), bits + size_t(r) * size_t(rowPixels),
                        size_t(keepW) * sizeof(uint32_t));
    } else {
        width = height = 0;
    }
    std::free(bits);
    bits = next;
    w = width;
    h = height;
    rowPixels = width;
    dirty.reset(w, h);
    solid.assign(size_t(w), 0);
    solidLength = 0;
    imageRow.assign(size_t(w), 0);
    memo.reset(w, h);
}

uint32_t Framebuffer::convertColour(uint16_t c, int8_t level)
{
    const uint32_t r5 = (c >> 11) & 0x1F;
    const uint32_t g6 = (c >> 5) & 0x3F;
    const uint32_t b5 = c & 0x1F;
    const uint32_t widened =
        Black | ((r5 << 3) | (r5 >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 | ((b5 << 3) | (b5 >> 2));
    const int factor = (level + 3) * 100 / 35;
    return lighterRgb(widened, factor);
}

uint32_t Framebuffer::colour(uint16_t c)
{
    // A multiplicative hash: a colour and its complement (white text on black)
    // must not share a slot.
    CacheSlot& slot = cache[(c * 0x9E3779B1u) >> 24];
    if (slot.key != c + 1u) {
        slot.key = c + 1u;
        slot.rgb = convertColour(c, level);
    }
    return slot.rgb;
}

void Framebuffer::setBrightnessLevel(int8_t newLevel)
{
    if (newLevel != level) {
        level = newLevel;
        for (CacheSlot& slot : cache)
            slot.key = 0;
    }
}

// Pixels in r changed: images drawn under them are no longer shown as they
// were, and r is repainted with the frame.
void Framebuffer::pixelsChanged(const PixelRect& r)
{
    memo.changed(r);
    if (keepChanges)
        dirty.add(r);
}

// Fills framebuffer pixels straight in memory, clipped to the framebuffer. Rows
// that already show the colour are left alone, so that only what changed is
// repainted; the others are written whole.
void Framebuffer::fillPanelRect(int x, int y, int width, int height, uint16_t c)
{
    if (width <= 0 || height <= 0 || !bits)
        return;
    const PixelRect full{Border + scale * x, Border + scale * y, scale * width, scale * height};
    const PixelRect target = full.intersected({0, 0, w, h});
    if (target != full)
        ++overflows;
    if (target.isEmpty())
        return;
    const uint32_t rgb = colour(c);
    const int stride = rowPixels;
    const int span = target.width;
    const int rows = target.height;
    uint32_t* first = bits + target.top() * stride + target.left();
    for (int r = 0; r < rows && r < FetchAhead; ++r)
        __builtin_prefetch(first + r * stride, 1);
    int top = -1, bottom = -1;
    uint32_t* line = first;
    if (span <= NarrowFill) {
        fillers[size_t(span - 1)](line, stride, rows, rgb, top, bottom);
    } else {
        const uint32_t* row = solidRow(rgb, span);
        const size_t bytes = size_t(span) * sizeof(uint32_t);
        for (int r = 0; r < rows; ++r, line += stride) {
            if (r + FetchAhead < rows)
                __builtin_prefetch(line + FetchAhead * stride, 1);
            if (line[0] != rgb || std::memcmp(line, row, bytes) != 0) {
                std::memcpy(line, row, bytes);
                top = top < 0 ? r : top;
                bottom = r;
            }
        }
    }
    if (top >= 0)
        pixelsChanged({target.left(), target.top() + top, span, bottom - top + 1});
}

// A row of length pixels in one colour, kept for the next fill in that colour.
const uint32_t* Framebuffer::solidRow(uint32_t rgb, int length)
{
    if (rgb != solidColour) {
        solidColour = rgb;
        solidLength = 0;
    }
    if (solidLength < length) {
        std::fill(solid.begin() + solidLength, solid.begin() + length, rgb);
        solidLength = length;
    }
    return solid.data();
}

void Framebuffer::drawPanelImage(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                                 uint16_t colour2)
{
    if (!data || width <= 0 || height <= 0 || !bits)
        return;
    const PixelRect target{Border + scale * x, Border + scale * y, scale * width, scale * height};
    if (target.left() < 0 || target.top() < 0 || target.right() >= w || target.bottom() >= h) {
        ++overflows;
        drawPanelImageClipped(data, width, height, x, y, colour1, colour2);
        return;
    }
    const uint32_t set = colour(colour1);
    const uint32_t clear = colour(colour2);
    // The same image in the same colours at the same place, with nothing drawn
    // over it since: the framebuffer already shows it.
    const ImageMemo::Image image{target, data, size_t(width) * size_t((height + 7) / 8), set, clear};
    if (memo.shows(image))
        return;
    // Each image row is laid out once as a framebuffer row, then compared with
    // the framebuffer rows of its blocks; only the span from the first to the
    // last differing pixel is written.
    const int stride = rowPixels;
    const int zoom = scale;
    uint32_t* origin = bits + target.top() * stride + target.left();
    const int span = target.width;
    const size_t bytes = size_t(span) * sizeof(uint32_t);
    uint32_t* row = imageRow.data();
    int left = span, right = -1, top = -1, bottom = -1;
    for (int r = 0; r < height; ++r) {
        const uint8_t* page = data + (r >> 3) * width;
        const int bit = r & 7;
        for (int c = 0; c < width; ++c) {
            const uint32_t v = (page[c] >> bit) & 1 ? set : clear;
            for (int k = 0; k < zoom; ++k)
                row[zoom * c + k] = v;
        }
        for (int k = 0; k < zoom; ++k) {
            const int fy = zoom * r + k;
            uint32_t* line = origin + fy * stride;
            if (std::memcmp(line, row, bytes) == 0)
                continue;
            int from = 0, to = span - 1;
            while (line[from] == row[from])
                ++from;
            while (line[to] == row[to])
                --to;
            std::memcpy(line + from, row + from, size_t(to - from + 1) * sizeof(uint32_t));
            left = std::min(left, from);
            right = std::max(right, to);
            top = top < 0 ? fy : top;
            bottom = fy;
        }
    }
    if (top >= 0)
        pixelsChanged({target.left() + left, target.top() + top, right - left + 1, bottom - top + 1});
    memo.drawn(image);
}

// Images that reach past the framebuffer: pixel by pixel, clipped.
void Framebuffer::drawPanelImageClipped(const uint8_t* data, int width, int height, int x, int y, uint16_t colour1,
                                        uint16_t colour2)
{
    const uint32_t set = colour(colour1);
    const uint32_t clear = colour(colour2);
    const int stride = rowPixels;
    const int zoom = scale;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const int pages = (height + 7) / 8;
    for (int p = 0; p < pages; ++p) {
        for (int c = 0; c < width; ++c) {
            const uint8_t b = data[p * width + c];
            const int fx = Border + zoom * (x + c);
            if (fx + zoom - 1 < 0 || fx > w - 1)
                continue;
            for (int i = 0; i < 8 && 8 * p + i < height; ++i) {
                const int fy = Border + zoom * (y + 8 * p + i);
                if (fy + zoom - 1 < 0 || fy > h - 1)
                    continue;
                const uint32_t rgb = (b >> i) & 1 ? set : clear;
                for (int dy = 0; dy < zoom; ++dy) {
                    const int r = fy + dy;
                    if (r < 0 || r > h - 1)
                        continue;
                    uint32_t* line = bits + r * stride;
                    for (int dx = 0; dx < zoom; ++dx) {
                        const int col = fx + dx;
                        if (col < 0 || col > w - 1 || line[col] == rgb)
                            continue;
                        line[col] = rgb;
                        left = std::min(left, col);
                        right = std::max(right, col);
                        top = std::min(top, r);
                        bottom = std::max(bottom, r);
                    }
                }
            }
        }
    }
    if (left <= right)
        pixelsChanged({left, top, right - left + 1, bottom - top + 1});
}
