// What the drawing of one frame changed in the framebuffer, kept cheaply
// enough for hundreds of small fills and handed to the widget as one region.
//
// The framebuffer is cut into bands of BandHeight rows, and each band keeps the
// columns from the leftmost to the rightmost change in it. Every rectangle of
// a repaint costs Qt and the X server far more than copying a few more pixels
// of the same rows, so one rectangle a band is cheaper than an exact region
// (the spectrum changes a few percent of the pixels in thousands of pieces).
#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

#include <vector>

class DirtyRegion {
public:
    static constexpr int BandHeight = 8;

    // Forgets everything and fits the bands to a framebuffer of this size.
    void reset(QSize size);
    // Marks a rectangle as changed; whatever lies outside the framebuffer is ignored.
    void add(const QRect& r);
    bool isEmpty() const { return first > last; }
    // Everything marked since the last call, as at most one rectangle a band
    // inside the framebuffer; then empty again.
    QRegion take();

private:
    struct Span {
        int left;
        int right;  // exclusive; left >= right: nothing changed
    };
    QSize bounds;
    std::vector<Span> bands;
    int first = 0;  // bands that may hold a span
    int last = -1;
};
