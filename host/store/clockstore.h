// The keeper of the set clock in the window's settings store (the key
// "host/clockOffset"), as the device's battery-backed clock keeps its time.
#pragma once

#include "core/platform.h"

// Reads and writes the store of the window (mainWindow); keeps nothing while
// there is none. Attached with the window's other hooks (Amp::hostHooks).
const PlatformClockKeeper* windowClockKeeper();
