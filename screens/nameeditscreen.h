// The station-name editor inside the editor area.
#pragma once

void drawNameEditScreen(bool fullRedraw);
