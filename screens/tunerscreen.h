// Frequency, band scale, stored station number and name, indicators.
#pragma once

// Power-on state of what the screen remembers between frames.
void tunerScreenReset();
void drawTunerScreen(bool fullRedraw);
