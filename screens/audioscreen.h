// One audio parameter, or the gain of the current input: title, icon, scale
// bar, value in decibels and a spectrum channel.
#pragma once
#include <cstdint>

// Power-on state of what the screen remembers between frames.
void audioScreenReset();
void drawAudioParamScreen(bool fullRedraw, uint8_t index);
