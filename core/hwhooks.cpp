// The hardware layer's outputs and settings. Nothing is wired to them here.
#include "core/hwhooks.h"

#include "core/params.h"

namespace {
constexpr uint8_t PinsPowerOn = 1;
uint8_t pinsConfig = PinsPowerOn;
}

void standbyOutput(uint8_t) {}
void standbyEnterHook() {}
void powerReadyHook() {}
void sendPcKey(uint8_t) {}
void muteOutput(uint8_t) {}

void pinsConfigReset() { pinsConfig = PinsPowerOn; }
void pinsConfigInit() { pinsConfigWrite(paramRead(ParamId::MuteStbyPins) != 0); }
uint8_t pinsConfigRead() { return pinsConfig; }
void pinsConfigWrite(bool on) { pinsConfig = on ? 1 : 0; }

// Learned codes live in the settings store, written by the menu on confirm.
int16_t rcCodeRead(uint8_t index)
{
    if (index > ParamId::RemoteCode40 - ParamId::RemoteCode0)
        return -32768;
    return static_cast<int16_t>(paramRead(static_cast<uint16_t>(ParamId::RemoteCode0 + index)));
}

void rcCodeWrite(uint8_t, int16_t) {}
