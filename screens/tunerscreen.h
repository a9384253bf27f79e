// Frequency, band scale, stored station number and name, indicators.
#pragma once

void drawTunerScreen(bool fullRedraw);
