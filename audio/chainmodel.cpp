// The adapter between the processor model and the chain.
#include "audio/chainmodel.h"

#include "models/audio.h"

namespace chain {

namespace {

// The value counts steps of range->step eighths of a decibel: value 3 with step 10 gives 3 * 10 /
// 8 = 3.75 dB. Dividing by 8.0f keeps that fraction.
float decibels(const AudioParam& param)
{
    // The range is tested first because the step is read through it; 0 dB stands for no change.
    return param.range == nullptr ? 0.0f : static_cast<float>(param.value) * param.range->step / 8.0f;
}

}  // namespace

Settings settingsFromModel(const AudioData& data, bool standby)
{
    const AudioParam* p = data.params;
    Settings s;
    s.inputGainDb = decibels(p[AudioParamIndex::Gain]);
    s.bassDb = decibels(p[AudioParamIndex::Bass]);
    s.middleDb = decibels(p[AudioParamIndex::Middle]);
    s.trebleDb = decibels(p[AudioParamIndex::Treble]);
    s.volumeDb = decibels(p[AudioParamIndex::Volume]);
    s.preampDb = decibels(p[AudioParamIndex::Preamp]);
    s.balanceDb = decibels(p[AudioParamIndex::Balance]);
    s.frontRearDb = decibels(p[AudioParamIndex::FrontRear]);
    s.centerDb = decibels(p[AudioParamIndex::Center]);
    s.subwooferDb = decibels(p[AudioParamIndex::Subwoofer]);
    s.loudness = data.loudness;
    s.surround = data.surround;
    s.effect3d = data.effect3d;
    // The tone values above are filled in even when bypass is set; the flag travels beside them.
    s.toneBypass = data.bypass;
    s.mute = data.mute;
    s.standby = standby;
    return s;
}

}  // namespace chain
