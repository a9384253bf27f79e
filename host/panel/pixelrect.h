// A rectangle of framebuffer or panel pixels, for code that takes no Qt type
// (the framebuffer, its repaint account and its image memo).
#pragma once

#include <algorithm>

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int left() const { return x; }
    int top() const { return y; }
    // The last column and row inside.
    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    // The pixels in both; an empty rectangle when there are none.
    PixelRect intersected(const PixelRect& o) const
    {
        if (isEmpty() || o.isEmpty())
            return {};
        const int l = std::max(left(), o.left()), t = std::max(top(), o.top());
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (l > r || t > b)
            return {};
        return {l, t, r - l + 1, b - t + 1};
    }

    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const PixelRect& o) const { return !(*this == o); }
};
