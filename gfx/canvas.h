// The drawing state and the geometric primitives. Every primitive ends in the
// DisplayPort, offset by the viewport origin.
#pragma once
#include <cstddef>
#include <cstdint>

struct Font;
struct ColorScheme;

struct Rect {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};

struct DisplayDriver {
    void (*rotateHook)(uint8_t orientation);  // 0 normal, 2 turned by 180 degrees
    int (*scrollHook)(int16_t position);
    int16_t width;
    int16_t height;
};

struct Canvas {
    const DisplayDriver* driver;
    Rect viewport;
    const Font* font;
    uint16_t foreground;
    uint16_t background;
    uint8_t align;  // TextAlign of the next string
    int16_t cursorX;
    int16_t cursorY;
    uint8_t rotate;
    uint8_t margins;
};

struct GfxContext {
    Canvas* canvas;
    const ColorScheme* colors;
};

constexpr size_t ImageBufferSize = 4096;

// Power-on state: an empty canvas and context (gfxInit then attaches the driver).
void gfxReset();
GfxContext* gfxInit();
GfxContext* gfxContext();
void gfxSetRotate(bool rotate);
bool gfxRotate();
int gfxScroll(int16_t position);
void gfxSetViewport(Rect viewport);
Rect gfxViewport();
uint8_t* gfxImageBuffer();

void gfxDrawPixel(int16_t x, int16_t y, uint16_t colour);
void gfxFillRect(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour);
void gfxDrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t colour);
void gfxDrawFrame(int16_t x, int16_t y, int16_t width, int16_t height, int16_t thickness, uint16_t colour);
void gfxDrawRoundFrame(int16_t x, int16_t y, int16_t width, int16_t height, int16_t thickness, int16_t radius,
                       uint16_t colour);
void gfxFillCircle(int16_t xc, int16_t yc, int16_t radius, uint16_t colour);
void gfxDrawRing(int16_t xc, int16_t yc, int16_t radius, int16_t thickness, uint16_t colour);
