/*
 * Walks one gain, frame by frame, toward silence or full level, so a change of source is two ramps
 * joined at silence.
 */
#include "audio/inputfade.h"

#include <algorithm>

namespace chain {

void InputFade::mix(const float* const* sources, int want, float* out, int frames)
{
    constexpr float Step = 1.0f / RampFrames;
    for (int i = 0; i < frames; ++i) {
        bool change = want != current;
        // The switch waits for exactly zero, which the clamp below reaches; from the initial
        // silence it happens at once.
        if (change && gain == 0.0f) {
            current = want;
            change = false;
        }
        const float* from = current == Nothing ? nullptr : sources[current];
        const float target = change || !from ? 0.0f : 1.0f;
        gain = target > gain ? std::min(target, gain + Step) : std::max(target, gain - Step);
        out[2 * i] = from ? from[2 * i] * gain : 0.0f;
        out[2 * i + 1] = from ? from[2 * i + 1] * gain : 0.0f;
    }
}

}  // namespace chain
