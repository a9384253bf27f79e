// Reads the Controller's audio processor model into the chain's settings.
#pragma once

#include "audio/chain.h"

struct AudioData;

namespace chain {

// The model's values in decibels (value x step / 8). A parameter the selected
// processor lacks (no range installed) leaves the sound as it is; standby is
// the Controller's stand-by, which silences the output like mute.
Settings settingsFromModel(const AudioData& data, bool standby);

}  // namespace chain
