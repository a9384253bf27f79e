// The panel as the Controller sees it: pixels, rectangles, page-packed images,
// backlight and the held panel buttons. The host implements these functions.
#pragma once
#include <cstdint>

struct GeometrySet;

// Colours are RGB565: red in bits 15..11, green 10..5, blue 4..0.
// Coordinates are panel pixels, (0, 0) the top left; the Controller may draw
// past the panel's edges and the port clips what falls outside.

// Two-colour image in pages of 8 rows: (height + 7) / 8 pages of width bytes,
// page p's byte for column c holding rows 8p..8p+7; bit 0 is the page's top row.
struct MonoImage {
    const uint8_t* data;
    int16_t width;
    int16_t height;
};

// Readies the panel; called once at start-up, before any drawing.
void dispInit();
// One pixel; outside the panel it is clipped.
void dispDrawPixel(int16_t x, int16_t y, uint16_t colour);
// A w x h rectangle with its top left at (x, y); w or h of 0 or less draws
// nothing, what reaches past the panel is clipped.
void dispFillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour);
// The image with its top left at (x, y): set bits in colour1, clear ones in
// colour2; clipped like a rectangle. A null image draws nothing.
void dispDrawImage(const MonoImage* image, int16_t x, int16_t y, uint16_t colour1, uint16_t colour2);
// The panel buttons held now, bit n for button n (ButtonMask: bit 0 Stby .. bit
// 5 "..."); bits 6 and 7 are the encoder's lines A and B.
uint8_t dispReadButtons();
// The backlight, 1 (dimmest) .. 32 (full); it applies to what is drawn after.
void dispSetBrightness(int8_t level);
// The geometry set of the panel attached; never null.
const GeometrySet* dispGeometry();
