/*
 * Turns pixels, filled rectangles, lines, frames, circles and rings into calls on the display
 * port. The shapes end in plot and span, which add the viewport origin; nothing here clips to the
 * viewport's width or height. One static canvas holds viewport, rotation and driver, and
 * gfx/text.cpp keeps font, colours and cursor in the same object through gfxContext. gfxReset
 * clears that state, and gfxInit then starts the display and attaches the driver.
 */
#include "gfx/canvas.h"

#include "core/displayport.h"
#include "gfx/data/geometry.h"

namespace {

// Both hooks are null, so gfxSetRotate only records the flag and gfxScroll returns its argument.
const DisplayDriver driver = {nullptr, nullptr, 480, 320};
Canvas canvas;
GfxContext context;
// Scratch space lent out by gfxImageBuffer: the text code unpacks compressed glyphs here, so the
// contents last only until the next one. 4096 bytes hold 256 x 128 pixels at one bit each.
uint8_t imageBuffer[ImageBufferSize];

// Shapes are built from these two; both add the viewport origin.
void plot(int16_t x, int16_t y, uint16_t colour)
{
    dispDrawPixel(static_cast<int16_t>(x + canvas.viewport.x), static_cast<int16_t>(y + canvas.viewport.y), colour);
}

void span(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour)
{
    dispFillRect(static_cast<int16_t>(x + canvas.viewport.x), static_cast<int16_t>(y + canvas.viewport.y), w, h,
                 colour);
}

// Outer and inner extents of a ring, stepped one row (y) at a time from the
// horizontal axis to the diagonal.
struct RingStep {
    // xo and xi are the outer and inner column at row y; erro and erri are the midpoint errors
    // that decide when each moves in by one.
    int16_t xo, xi, y, erro, erri;
};

RingStep ringStart(int16_t r, int16_t t)
{
    // The ring covers xi to xo inclusive, hence the + 1: r = 10, t = 3 gives columns 8 to 10.
    const int16_t xi = static_cast<int16_t>(r - t + 1);
    return {r, xi, 0, static_cast<int16_t>(1 - r), static_cast<int16_t>(1 - xi)};
}

void ringAdvance(RingStep& s, int16_t t)
{
    // y moves first because both error updates use the new row. For r = 10, erro runs -9, -6, -1,
    // 6, so xo drops to 9 at y = 4.
    s.y = static_cast<int16_t>(s.y + 1);
    if (s.erro < 0) {
        s.erro = static_cast<int16_t>(s.erro + 2 * s.y + 1);
    } else {
        s.xo = static_cast<int16_t>(s.xo - 1);
        s.erro = static_cast<int16_t>(s.erro + 2 * (s.y - s.xo) + 2);
    }
    // Once the inner arc has passed the diagonal, xi follows y: the segment starts on the diagonal
    // and the neighbouring octant draws the rest.
    if (static_cast<int16_t>(s.xo - t + 1) >= s.y) {
        if (s.erri < 0) {
            s.erri = static_cast<int16_t>(s.erri + 2 * s.y + 1);
        } else {
            s.xi = static_cast<int16_t>(s.xi - 1);
            s.erri = static_cast<int16_t>(s.erri + 2 * (s.y - s.xi) + 2);
        }
    } else {
        s.xi = s.y;
    }
}

int16_t add(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
int16_t sub(int16_t a, int16_t b) { return static_cast<int16_t>(a - b); }

// The straight sides of a frame, tiled like a pinwheel. top.width and
// left.height are the side lengths, top.height the thickness.
void frameSides(Rect top, Rect left, Rect bottom, Rect right, uint16_t colour)
{
    const int16_t t = top.height;
    // A frame smaller than its thickness gives a negative side length: that pair of sides is
    // dropped and the other pair still drawn.
    if (top.width >= 0 && t >= 0) {
        span(top.x, top.y, top.width, top.height, colour);
        if (left.height >= 0) {
            span(left.x, left.y, left.width, left.height, colour);
            span(bottom.x, bottom.y, bottom.width, bottom.height, colour);
            span(right.x, right.y, right.width, right.height, colour);
        } else {
            span(bottom.x, bottom.y, bottom.width, bottom.height, colour);
        }
    } else if (left.height >= 0 && t >= 0) {
        span(left.x, left.y, left.width, left.height, colour);
        span(right.x, right.y, right.width, right.height, colour);
    }
}

}  // namespace

void gfxReset()
{
    canvas = Canvas{};
    context = GfxContext{};
}

// Leaves viewport, font and cursor as they were; gfxReset is what clears them.
GfxContext* gfxInit()
{
    dispInit();
    canvas.driver = &driver;
    context.canvas = &canvas;
    context.colors = colorScheme();
    return &context;
}

// Links canvas and colours again on each call, so the text code can use the result even before
// gfxInit.
GfxContext* gfxContext()
{
    context.canvas = &canvas;
    context.colors = colorScheme();
    return &context;
}

void gfxSetRotate(bool rotate)
{
    canvas.rotate = rotate ? 1 : 0;
    if (canvas.driver && canvas.driver->rotateHook)
        canvas.driver->rotateHook(rotate ? 2 : 0);
}

bool gfxRotate() { return canvas.rotate != 0; }

int gfxScroll(int16_t position)
{
    if (canvas.driver && canvas.driver->scrollHook)
        return canvas.driver->scrollHook(position);
    return position;
}

void gfxSetViewport(Rect viewport) { canvas.viewport = viewport; }
Rect gfxViewport() { return canvas.viewport; }
uint8_t* gfxImageBuffer() { return imageBuffer; }

void gfxDrawPixel(int16_t x, int16_t y, uint16_t colour) { plot(x, y, colour); }

void gfxFillRect(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour)
{
    if (width < 0 || height < 0)
        return;
    span(x, y, width, height, colour);
}

void gfxDrawFrame(int16_t x, int16_t y, int16_t w, int16_t h, int16_t t, uint16_t colour)
{
    // Each side is shortened by t so that the corners are not painted twice. For 10 x 6 with t =
    // 2: top columns 0-7, right rows 0-3, bottom columns 2-9, left rows 2-5.
    const int16_t wt = static_cast<int16_t>(w - t);
    const int16_t ht = static_cast<int16_t>(h - t);
    frameSides({x, y, wt, t}, {x, static_cast<int16_t>(y + t), t, ht},
               {static_cast<int16_t>(x + t), static_cast<int16_t>(y + h - t), wt, t},
               {static_cast<int16_t>(x + w - t), y, t, ht}, colour);
}

void gfxDrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t colour)
{
    // Upright and level lines become one rectangle with both ends included: y0 = 5, y1 = 2 fills 4
    // rows from 2.
    if (x0 == x1) {
        const int16_t top = y0 < y1 ? y0 : y1;
        const int16_t dy = static_cast<int16_t>(y1 > y0 ? y1 - y0 : y0 - y1);
        span(x0, top, 1, static_cast<int16_t>(dy + 1), colour);
        return;
    }
    if (y0 == y1) {
        const int16_t left = x0 < x1 ? x0 : x1;
        const int16_t dx = static_cast<int16_t>(x1 > x0 ? x1 - x0 : x0 - x1);
        span(left, y0, static_cast<int16_t>(dx + 1), 1, colour);
        return;
    }
    // The error terms are 32-bit: a 16-bit 2 * err overflows on lines longer
    // than about 10900 pixels and the walk then never meets its end point.
    // Below that the two give the same pixels.
    const int16_t sx = x0 < x1 ? 1 : -1;
    const int16_t sy = y0 < y1 ? 1 : -1;
    const int32_t adx = x1 > x0 ? int32_t(x1) - x0 : int32_t(x0) - x1;
    const int32_t ady = y1 > y0 ? int32_t(y1) - y0 : int32_t(y0) - y1;
    const int32_t t = -(ady / 2);
    int32_t err = adx - ady;
    int16_t x = x0;
    int16_t y = y0;
    for (;;) {
        plot(x, y, colour);
        // Both tests use the e2 taken before either step, so one pass can move both axes; as t <=
        // 0 < adx, at least one moves. (0,0) to (4,2) plots (0,0), (1,0), (2,1), (3,1).
        const int32_t e2 = 2 * err;
        if (e2 > t) {
            err -= ady;
            x = static_cast<int16_t>(x + sx);
        }
        if (e2 < adx) {
            err += adx;
            y = static_cast<int16_t>(y + sy);
        }
        if (x == x1 && y == y1)
            break;
    }
    // The loop stops on reaching the end point without plotting it.
    plot(x1, y1, colour);
}

void gfxDrawRoundFrame(int16_t x, int16_t y, int16_t w, int16_t h, int16_t t, int16_t r, uint16_t colour)
{
    // Centres of the corner arcs. With x = 0, w = 100, r = 10: L = 10 and R = 89, so R + r = 99 is
    // the last column.
    const int16_t L = add(x, r);
    const int16_t T = add(y, r);
    const int16_t R = static_cast<int16_t>(x + w - r - 1);
    const int16_t B = static_cast<int16_t>(y + h - r - 1);
    if (r >= 0) {
        for (RingStep s = ringStart(r, t); s.xo >= s.y; ringAdvance(s, t)) {
            gfxDrawLine(add(R, s.xi), add(B, s.y), add(R, s.xo), add(B, s.y), colour);
            gfxDrawLine(add(R, s.y), add(B, s.xi), add(R, s.y), add(B, s.xo), colour);
            gfxDrawLine(sub(L, s.xo), add(B, s.y), sub(L, s.xi), add(B, s.y), colour);
            gfxDrawLine(sub(L, s.y), add(B, s.xi), sub(L, s.y), add(B, s.xo), colour);
            gfxDrawLine(sub(L, s.xo), sub(T, s.y), sub(L, s.xi), sub(T, s.y), colour);
            gfxDrawLine(sub(L, s.y), sub(T, s.xo), sub(L, s.y), sub(T, s.xi), colour);
            gfxDrawLine(add(R, s.xi), sub(T, s.y), add(R, s.xo), sub(T, s.y), colour);
            gfxDrawLine(add(R, s.y), sub(T, s.xo), add(R, s.y), sub(T, s.xi), colour);
        }
    }
    // The arcs' y = 0 segments already cover the centre lines, so the sides start one pixel
    // further in: w = 100, r = 10 leaves 78, columns 11 to 88.
    const int16_t wi = static_cast<int16_t>(w - 2 * r - 2);
    const int16_t hi = static_cast<int16_t>(h - 2 * r - 2);
    const int16_t xs = static_cast<int16_t>(x + r + 1);
    const int16_t ys = static_cast<int16_t>(y + r + 1);
    frameSides({xs, y, wi, t}, {x, ys, t, hi}, {xs, sub(add(y, h), t), wi, t}, {sub(add(x, w), t), ys, t, hi},
               colour);
}

void gfxFillCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour)
{
    // Row yc is drawn here because the loop starts at x = 1; r = 0 ends with this one pixel.
    gfxDrawLine(sub(xc, r), yc, add(xc, r), yc, colour);
    if (r <= 0)
        return;
    int16_t d = static_cast<int16_t>(1 - r);
    int16_t ddy = static_cast<int16_t>(-2 * r);
    int16_t x = 1;
    int16_t y = r;
    for (;;) {
        // y shrinks when the midpoint error d is not negative. For r = 3, x = 1 keeps y = 3 and x
        // = 2 lowers it to 2 and ends the loop: half widths 3, 3, 2, 1 for rows 0 to 3.
        if (d >= 0) {
            ddy = static_cast<int16_t>(ddy + 2);
            y = static_cast<int16_t>(y - 1);
            d = static_cast<int16_t>(d + ddy);
        }
        d = static_cast<int16_t>(d + 2 * x + 1);
        gfxDrawLine(sub(xc, x), add(yc, y), add(xc, x), add(yc, y), colour);
        gfxDrawLine(sub(xc, x), sub(yc, y), add(xc, x), sub(yc, y), colour);
        gfxDrawLine(sub(xc, y), add(yc, x), add(xc, y), add(yc, x), colour);
        gfxDrawLine(sub(xc, y), sub(yc, x), add(xc, y), sub(yc, x), colour);
        if (y <= x)
            break;
        x = static_cast<int16_t>(x + 1);
    }
}

void gfxDrawRing(int16_t xc, int16_t yc, int16_t r, int16_t t, uint16_t colour)
{
    if (r < 0)
        return;
    // The same eight mirrored segments per step as in gfxDrawRoundFrame, with one centre in place
    // of four.
    for (RingStep s = ringStart(r, t); s.xo >= s.y; ringAdvance(s, t)) {
        gfxDrawLine(add(xc, s.xi), add(yc, s.y), add(xc, s.xo), add(yc, s.y), colour);
        gfxDrawLine(add(xc, s.y), add(yc, s.xi), add(xc, s.y), add(yc, s.xo), colour);
        gfxDrawLine(sub(xc, s.xo), add(yc, s.y), sub(xc, s.xi), add(yc, s.y), colour);
        gfxDrawLine(sub(xc, s.y), add(yc, s.xi), sub(xc, s.y), add(yc, s.xo), colour);
        gfxDrawLine(sub(xc, s.xo), sub(yc, s.y), sub(xc, s.xi), sub(yc, s.y), colour);
        gfxDrawLine(sub(xc, s.y), sub(yc, s.xo), sub(xc, s.y), sub(yc, s.xi), colour);
        gfxDrawLine(add(xc, s.xi), sub(yc, s.y), add(xc, s.xo), sub(yc, s.y), colour);
        gfxDrawLine(add(xc, s.y), sub(yc, s.xo), add(xc, s.y), sub(yc, s.xi), colour);
    }
}
