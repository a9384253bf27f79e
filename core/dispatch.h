// Carries out the command decoded in the previous frame and picks the view.
#pragma once
#include <cstdint>

struct DispatchState {
    uint8_t pendingView;       // ViewMode
    uint8_t pendingViewParam;
    int16_t pendingTimeout;    // ms; 0 leaves countdown 0 alone
    uint8_t returnView;        // ViewMode the name editor returns to
};

// Power-on state: stand-by pending, no timeout, the name editor returns to the tuner.
void dispatchReset();
DispatchState& dispatchState();
void dispatchCommand();
