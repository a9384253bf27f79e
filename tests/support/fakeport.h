// Test doubles for the Controller's seams: a recording panel and an in-memory
// settings store.
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace fake {

struct Call {
    enum Kind { Pixel, Rect, Image, Brightness } kind;
    int16_t x, y, w, h;
    uint16_t colour1, colour2;
};

constexpr int PanelWidth = 480;
constexpr int PanelHeight = 320;
constexpr uint16_t Unset = 0xF81F;  // a panel pixel nobody drew (magenta)

// Clears the panel (to Unset), the call log, the store, the buttons and the brightness.
void reset();
// A fresh start for a test: reset(), every Controller record at its power-on state
// (controllerReset), no remote receiver, and the platform layer on the host clock with seed
// 1 and no clock offset. Each fixture calls it first, so that one binary runs every test as
// if each had the process to itself.
void resetAll();
std::vector<Call>& calls();
// Stops (or resumes) logging calls; the panel is still drawn.
void setRecording(bool on);
void clearCalls();
// RGB565 of a panel pixel as last drawn.
uint16_t pixel(int x, int y);
// Draw operations that reached outside the panel plus its 10-pixel border.
int outsideDraws();
// Pixels drawn outside 0..479 x 0..319.
int borderPixels();
int8_t brightness();
void setButtons(uint8_t mask);

// Settings store: raw contents and the log of writes in order.
std::map<uint16_t, uint16_t>& store();
std::vector<std::pair<uint16_t, uint16_t>>& writes();

}  // namespace fake

namespace fake {
// Writes the panel (480 x 320, RGB565 widened to 8 bits per channel) as a PNG, for looking at.
bool savePng(const char* path);
}
