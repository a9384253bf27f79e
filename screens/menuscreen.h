// The setup menu: title, separator and a window of item lines.
#pragma once

// Power-on state of what the screen remembers between frames.
void menuScreenReset();
// The panel no longer shows what the menu screen drew (the area was cleared,
// the brightness changed): its next frame draws everything.
void menuScreenForget();
// Draws the lines whose item, selection, editing or value changed since the
// last frame, everything after menuScreenForget or a new title, window size or colours.
void drawMenuScreen();
