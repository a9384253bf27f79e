/*
 * Collects changed rectangles as one span of columns per band and hands them out as a QRegion.
 * Until reset has set a size, add ignores everything. take visits only the bands from first to
 * last and clears each as it goes.
 */
#include "dirtyregion.h"

#include <algorithm>

namespace {
constexpr int None = 0;
}

void DirtyRegion::reset(QSize size)
{
    bounds = size.isValid() ? size : QSize(0, 0);
    // Rounds up, so 20 rows get three bands.
    bands.assign(size_t((bounds.height() + BandHeight - 1) / BandHeight), Span{None, None});
    first = 0;
    last = -1;
}

void DirtyRegion::add(const QRect& r)
{
    const QRect clipped = r.intersected(QRect(QPoint(0, 0), bounds));
    if (clipped.isEmpty())
        return;
    const int top = clipped.top() / BandHeight;
    const int bottom = clipped.bottom() / BandHeight;
    for (int b = top; b <= bottom; ++b) {
        Span& span = bands[size_t(b)];
        if (span.left >= span.right) {
            // QRect's right edge is inclusive and the span's is not: x 10, width 5 gives 10 to 15.
            span = {clipped.left(), clipped.right() + 1};
        } else {
            span.left = std::min(span.left, clipped.left());
            span.right = std::max(span.right, clipped.right() + 1);
        }
    }
    if (first > last) {
        first = top;
        last = bottom;
    } else {
        first = std::min(first, top);
        last = std::max(last, bottom);
    }
}

QRegion DirtyRegion::take()
{
    // Top to bottom, so that each rectangle extends the region at its end.
    QRegion region;
    for (int b = first; b <= last; ++b) {
        Span& span = bands[size_t(b)];
        if (span.left < span.right) {
            const int top = b * BandHeight;
            // The last band may be short: with 20 rows, band 2 starts at 16 and is 4 high.
            region += QRect(span.left, top, span.right - span.left, std::min(BandHeight, bounds.height() - top));
        }
        span = {None, None};
    }
    first = 0;
    last = -1;
    return region;
}
