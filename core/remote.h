// The remote-control receiver and code matcher. No receiver is connected in
// the emulator; a port or a test attaches one.
#pragma once
#include <cstdint>

struct RemoteFrame {
    uint8_t unused[2];
    int16_t address;
    uint8_t command;
    uint8_t ready;  // non-zero: a frame was received
};

// The remote's functions by index, as the setup menu's Remote list orders
// them; the ones the decoder names.
namespace RemoteFunction {
enum : uint16_t {
    Standby = 0,
    Mute = 1,
    VolumeUp = 2,
    VolumeDown = 3,
    Menu = 4,
    NextChan = 5,
    PrevChan = 6,
    Digit0 = 7,
    NextInput = 17,
    Ok = 18,
    Back = 19,
    Right = 20,
    Up = 21,
    Left = 22,
    Down = 23,
    Timer = 40,
    Count = 41,
};
}

constexpr uint16_t RemoteNoMatch = RemoteFunction::Count;  // RemoteCommandIndex when no learned code matches

struct RemoteReceiver {
    void (*read)(RemoteFrame* out, uint8_t consume);
    uint16_t (*match)(const RemoteFrame* frame);
};

// Attaches a receiver; null detaches (frames never ready, every code unmatched).
void remoteAttach(const RemoteReceiver* receiver);
// consume: 1 from the decoder's frame step, 0 from the menu's learning step.
void readRemoteFrame(RemoteFrame* out, uint8_t consume);
uint16_t matchRemoteCode(const RemoteFrame* frame);
