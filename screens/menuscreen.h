// The setup menu: title, separator and a window of item lines.
#pragma once

void drawMenuScreen();
