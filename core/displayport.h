// The panel as the Controller sees it: pixels, rectangles, page-packed images,
// backlight and the held panel buttons. The host implements these functions.
#pragma once
#include <cstdint>

struct GeometrySet;

// Two-colour image in pages of 8 rows; bit 0 of a byte is the page's top row.
struct MonoImage {
    const uint8_t* data;
    int16_t width;
    int16_t height;
};

void dispInit();
void dispDrawPixel(int16_t x, int16_t y, uint16_t colour);
void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour);
void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2);
uint8_t dispReadButtons();
void dispSetBrightness(int8_t level);
const GeometrySet* dispGeometry();
