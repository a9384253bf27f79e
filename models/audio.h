// The audio processor: ten parameters with processor-defined ranges, eight
// inputs with kind and gain, mute and four sound features.
#pragma once
#include <cstdint>

namespace AudioProcessor {
enum : int32_t { None = 0, TDA7439 = 1, TDA7313 = 2, PT232x = 3, TDA7418 = 4, Test = 5, Count = 6 };
}

namespace AudioParamIndex {
enum : uint8_t {
    Volume = 0,
    Bass = 1,
    Middle = 2,
    Treble = 3,
    FrontRear = 4,
    Balance = 5,
    Center = 6,
    Subwoofer = 7,
    Preamp = 8,
    Gain = 9,
    Count = 10,
};
}

namespace InputKind {
enum : uint8_t {
    Tuner = 0,
    Computer = 1,
    TvSet = 2,
    Bluetooth = 3,
    Dvd = 4,
    Usb = 5,
    Microphone = 6,
    Guitar = 7,
    Turntables = 8,
    Cassette = 9,
    Projector = 10,
    Satellite = 11,
    Mixer = 12,
    Count = 13,
};
}

constexpr int AudioInputSlots = 8;

struct ParamRange {
    int8_t min;
    int8_t max;
    uint8_t step;  // eighths of a decibel per unit
};

struct AudioData;

struct AudioProcessorHooks {
    void (*init)(AudioData& data);
    void (*setParam)(uint8_t index, int value);
    void (*setInput)(uint8_t input);
    void (*setMute)(bool on);
    void (*setLoudness)(bool on);
    void (*setSurround)(bool on);
    void (*setEffect3d)(bool on);
    void (*setBypass)(bool on);
    void (*setPower)(bool on);
};

struct AudioParam {
    const ParamRange* range;  // null: the processor lacks this parameter
    int8_t value;
};

struct AudioData {
    int32_t processor;
    AudioParam params[AudioParamIndex::Count];
    uint8_t inputKind[AudioInputSlots];
    int8_t inputGain[AudioInputSlots];
    uint8_t currentInput;
    uint8_t inputCount;
    bool mute;
    bool loudness;
    bool surround;
    bool effect3d;
    bool bypass;
};

struct AudioState {
    AudioProcessorHooks hooks;
    AudioData data;
};

// Power-on state: every field zero.
void audioReset();
void audioInit();
void audioSave();
void audioInitProcessor();
void testProcessorInit(AudioData& data);
void audioSetParam(uint8_t index, int8_t value);
void audioChangeParam(uint8_t index, int8_t delta);
void audioSetInput(uint8_t input);
void audioSetMute(bool on);
void audioSetPower(bool on);
void audioSetLoudness(bool on);
void audioSetSurround(bool on);
void audioSetEffect3d(bool on);
void audioSetBypass(bool on);
AudioState& audioState();
// Kind of the current input as stored (a corrupted setting may exceed Mixer;
// callers treat such a kind as a plain input without title text or icon).
uint8_t audioCurrentInputKind();
