// Outputs of the hardware layer. The emulator has no such hardware; these are
// where a port to the device attaches its drivers.
#pragma once
#include <cstdint>

void standbyOutput(uint8_t on);
void standbyEnterHook();
void powerReadyHook();
// code: one of PcKey.
void sendPcKey(uint8_t code);

// The media keys sendPcKey gives the computer input.
namespace PcKey {
enum : uint8_t {
    Pause = 72,
    Play = 232,
    Stop = 233,
    PrevTrack = 234,
    NextTrack = 235,
    Rewind = 241,
    FastForward = 242,
};
}
void muteOutput(uint8_t on);

// What the outputs above were last given, for a host that shows them; nothing in the Controller
// reads it. Power-on: every field 0 (no PC key sent).
struct HardwareOutputs {
    uint8_t standby;      // the last standbyOutput level
    uint8_t mute;         // the last muteOutput level
    uint8_t powerReady;   // 1 from powerReadyHook until standbyEnterHook
    uint8_t pcKey;        // the last code given to sendPcKey
    uint16_t pcKeysSent;  // codes sent since power-on, wrapping
};
const HardwareOutputs& hardwareOutputs();
void hardwareOutputsReset();

// The option of the mute and stand-by output lines, 0 or 1. Power-on: 1. pinsConfigInit takes
// the stored one (ParamId 69, not 0 is 1) at start-up; the setup menu shows and writes it.
void pinsConfigReset();
void pinsConfigInit();
uint8_t pinsConfigRead();
void pinsConfigWrite(bool on);
int16_t rcCodeRead(uint8_t index);
void rcCodeWrite(uint8_t index, int16_t code);
