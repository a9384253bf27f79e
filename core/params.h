// Non-volatile settings: 16-bit values under 16-bit keys, with factory defaults.
#pragma once
#include <cstdint>

namespace ParamId {
enum : uint16_t {
    Reserved = 0,
    AudioProc = 1,
    AudioInput = 2,
    Loudness = 3,
    Surround = 4,
    Effect3d = 5,
    ToneBypass = 6,
    InputKind0 = 16,
    InputGain0 = 24,
    Volume = 32,
    Bass = 33,
    Middle = 34,
    Treble = 35,
    FrontRear = 36,
    Balance = 37,
    Center = 38,
    Subwoofer = 39,
    Preamp = 40,
    TunerChip = 48,
    TunerBand = 49,
    TunerStep = 50,
    TunerDeemphasis = 51,
    TunerMode = 52,
    TunerForceMono = 53,
    TunerRds = 54,
    TunerBassBoost = 55,
    TunerVolume = 56,
    TunerFreq = 57,
    BrightnessStandby = 64,
    BrightnessWork = 65,
    DisplayRotate = 66,
    SpectrumMode = 67,
    EncoderResolution = 68,
    MuteStbyPins = 69,
    Language = 128,
    RemoteCode0 = 129,
    RemoteCode40 = 169,
};
}

constexpr uint16_t ParamNotStored = 0x8000;

struct ParamDefault {
    int16_t id;
    int16_t value;
};

constexpr int ParamDefaultCount = 90;
extern const ParamDefault ParamDefaults[ParamDefaultCount];

// Default of the first row with this id, or ParamNotStored.
uint16_t paramDefault(uint16_t id);

// Implemented by the host's settings store (and by test doubles).
uint16_t paramRead(uint16_t id);
void paramWrite(uint16_t id, uint16_t value);
