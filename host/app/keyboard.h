// The window system's own view of the keyboard, for what Qt's key events
// leave open.
#pragma once

#include <cstdint>

// Whether the key with this native scan code (an X keycode) is down as the X
// server sees it now. A release event for a key that is still down is one
// half of the server's auto-repeat. False where it cannot be asked (no X
// server, another platform).
bool keyHeldDown(uint32_t nativeScanCode);
