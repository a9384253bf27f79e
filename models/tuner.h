// The FM tuner: frequency within the band, grid step, options and the status
// the chip reports. Frequencies are in 10 kHz units (9950 = 99.50 MHz).
#pragma once
#include <cstdint>

namespace TunerChip {
// The menu stores these numbers as the setting itself and adds them to a text id, so renumbering
// would change both what stored settings select and which name is shown.
enum : int32_t { None = 0, RDA5807 = 1, Si4703 = 2, TEA5767 = 3, Test = 4, Count = 5 };
}

namespace TunerMode {
enum : int32_t { Grid = 0, Stations = 1, Scan = 2, Count = 3 };
}

struct TunerSettings;
struct TunerStatus;

struct TunerHooks {
    void (*init)(TunerSettings& settings, TunerStatus& status);
    void (*setFreq)(uint16_t freq);
    void (*seek)(int8_t direction);
    void (*setVolume)(int8_t volume);
    void (*setMute)(bool on);
    void (*setBassBoost)(bool on);
    void (*setForceMono)(bool on);
    void (*setRds)(bool on);
    void (*setPower)(bool on);
    void (*poll)();
};

struct TunerSettings {
    int32_t chip;
    int32_t band;
    // Choice 0..2 from the setup menu, not a frequency; stepSize is held apart from it.
    int32_t stepSetting;
    int32_t deemphasis;
    int32_t mode;
    bool mute;
    bool bassBoost;
    bool forceMono;
    bool rds;
    uint16_t freq;
    uint16_t freqMin;
    uint16_t freqMax;
    uint8_t stepSize;
    // The menu keeps this within 0..15.
    uint8_t volume;
};

namespace TunerFlag {
enum : uint16_t { Stereo = 0x0002 };
}

struct TunerStatus {
    uint16_t flags;
    uint16_t freq;
    uint8_t signal;
};

struct TunerState {
    TunerHooks hooks;
    TunerSettings settings;
    TunerStatus status;
};

// Power-on state: every field zero.
void tunerReset();
void tunerInit();
void tunerSave();
void tunerInitChip();
void tunerSetPower(bool on);
void tunerSetMute(bool on);
void tunerSetVolume(int8_t volume);
void tunerSetFreq(uint16_t freq);
void tunerStep(int8_t direction);
void tunerNext(int8_t direction);
void tunerSeek(int8_t direction);
// While the tuner view is shown, drawView calls this each time a 100 ms countdown has run out.
void tunerPoll();
void testTunerPoll();
void tunerSetBassBoost(bool on);
void tunerSetForceMono(bool on);
void tunerSetRds(bool on);
// Hands out the live state: the menu writes chip, band and other choices straight into settings,
// and such a write calls no hook by itself.
TunerState& tunerState();
