// The 1 ms layer: button debounce with short and long presses, the encoder
// lines, and seven millisecond countdowns.
#pragma once
#include <cstdint>

namespace ButtonMask {
enum : uint8_t {
    Stby = 0x01,
    In = 0x02,
    Back = 0x04,
    Prev = 0x08,   // "<<"
    Next = 0x10,   // ">>"
    More = 0x20,   // "..."
    EncoderA = 0x40,  // leads when turning forward
    EncoderB = 0x80,
};
}
constexpr int ButtonBitCount = 8;  // the bits of ButtonMask, Stby to EncoderB

struct InputScanner {
    int8_t resolution;
    int8_t encoderCount;
    uint16_t buttonEvent;  // low byte short press, high byte long press / repeat
    uint16_t pressTicks;
    uint8_t lastButtons;
    uint8_t lastPhase;
};

namespace CountdownId {
enum : uint8_t {
    View = 0,
    Spectrum = 1,
    TunerPoll = 2,
    PowerSettle = 3,
    RemoteRepeat = 4,
    RemoteRelease = 5,
    Sleep = 6,
    Count = 7,
};
}

// Power-on state: scanner and the seven countdowns all zero.
void inputReset();
void inputInit();
void inputScan();
uint16_t takeButtonEvent();
int8_t takeEncoderSteps();
void setEncoderResolution(int8_t resolution);
int8_t encoderResolution();
const InputScanner* inputScanner();

// Slots 0..6; a slot outside them is ignored on set and reads -1.
void countdownSet(uint8_t slot, int32_t value);
int32_t countdownGet(uint8_t slot);
void countdownTick();
