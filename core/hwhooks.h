// Outputs of the hardware layer. The emulator has no such hardware; these are
// where a port to the device attaches its drivers.
#pragma once
#include <cstdint>

void standbyOutput(uint8_t on);
void standbyEnterHook();
void powerReadyHook();
void sendPcKey(uint8_t code);
void muteOutput(uint8_t on);

// The option of the mute and stand-by output lines, 0 or 1. Power-on: 1. pinsConfigInit takes
// the stored one (ParamId 69, not 0 is 1) at start-up; the setup menu shows and writes it.
void pinsConfigReset();
void pinsConfigInit();
uint8_t pinsConfigRead();
void pinsConfigWrite(bool on);
int16_t rcCodeRead(uint8_t index);
void rcCodeWrite(uint8_t index, int16_t code);
