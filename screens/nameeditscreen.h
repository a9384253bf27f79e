// The station-name editor inside the editor area.
#pragma once

// Power-on state of what the screen remembers between frames.
void nameEditScreenReset();
// The panel no longer shows what the screen drew: its next frame draws everything.
void nameEditScreenForget();
// Draws the name when it changed and the selector when it or the name
// changed; everything on a full redraw or after nameEditScreenForget.
void drawNameEditScreen(bool fullRedraw);
