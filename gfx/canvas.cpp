#include "gfx/canvas.h"

#include "core/displayport.h"
#include "gfx/data/geometry.h"

namespace {

const DisplayDriver driver = {nullptr, nullptr, 480, 320};
Canvas canvas;
GfxContext context;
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

}  // namespace

GfxContext* gfxInit()
{
    dispInit();
    canvas.driver = &driver;
    context.canvas = &canvas;
    context.colors = colorScheme();
    return &context;
}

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
    const int16_t wt = static_cast<int16_t>(w - t);
    const int16_t ht = static_cast<int16_t>(h - t);
    const bool top = wt >= 0 && t >= 0;
    const bool sides = ht >= 0 && t >= 0;
    if (top) {
        span(x, y, wt, t, colour);
        if (ht >= 0) {
            span(x, static_cast<int16_t>(y + t), t, ht, colour);
            span(static_cast<int16_t>(x + t), static_cast<int16_t>(y + h - t), wt, t, colour);
            span(static_cast<int16_t>(x + w - t), y, t, ht, colour);
        } else {
            span(static_cast<int16_t>(x + t), static_cast<int16_t>(y + h - t), wt, t, colour);
        }
    } else if (sides) {
        span(x, static_cast<int16_t>(y + t), t, ht, colour);
        span(static_cast<int16_t>(x + w - t), y, t, ht, colour);
    }
}

// gfxDrawLine, gfxDrawRoundFrame, gfxFillCircle and gfxDrawRing follow.
