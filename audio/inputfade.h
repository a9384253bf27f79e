// The fade between an amplifier's input sources: a change of source fades
// the one heard out over RampFrames, then the new one in over as many.
#pragma once

#include "audio/chain.h"

namespace chain {

class InputFade {
public:
    // Silence, or no source heard yet.
    static constexpr int Nothing = -1;

    // out = the source heard, faded: sources[k] holds this block of source
    // k (interleaved stereo, frames long), null for a silent source; want
    // is the source wanted now (an index into sources, or Nothing).
    // out may be one of the sources.
    void mix(const float* const* sources, int want, float* out, int frames);

    int heard() const { return current; }
    float level() const { return gain; }

private:
    int current = Nothing;
    float gain = 0;
};

}  // namespace chain
