// Owns the view mode, decides full redraws, refreshes the spectrum, polls the
// tuner, applies the brightness and draws the current screen once per frame.
#pragma once
#include <cstdint>

struct GeometrySet;

enum class ViewMode : uint8_t {
    Standby = 0,
    Time = 1,
    Spectrum = 2,
    Input = 3,
    AudioParam = 4,
    Tuner = 5,
    Menu = 6,
    NameEdit = 7,
    Timer = 8,
};
constexpr int ViewModeCount = static_cast<int>(ViewMode::Timer) + 1;

struct ScreenState {
    uint8_t view;
    uint8_t viewParam;
    uint8_t lastView;
    uint8_t lastViewParam;
    int8_t brightness[2];  // 0 stand-by, 1 work; 1..32
    uint8_t preferredView;
};

void showScreen();
void setView(ViewMode view);
ViewMode getView();
void setViewParam(uint8_t param);
uint8_t getViewParam();
ViewMode defaultView();
int8_t getBrightness(uint8_t index);
void setBrightness(uint8_t index, int8_t value);
void adjustBrightness(uint8_t index, int8_t delta);
void loadBrightness();
// Sends a level 1..32 to the display. The panel shows the brightness in the
// pixels drawn after it, so a new level has the screens that remember what
// they drew draw everything again.
void sendBrightness(int8_t level);
void saveWorkBrightness();
// Power-on state of the screen manager and of what the screens remember between frames.
void screensReset();
void initDisplay();
void clearArea();
const GeometrySet* screenGeometry();
const ScreenState& screenState();
