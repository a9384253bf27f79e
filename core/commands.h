// The one current command and the host's one-slot mailbox.
#pragma once
#include <cstdint>

#include "core/remote.h"

enum class CommandKind : uint8_t {
    None = 0,
    BtnShort = 1,
    BtnLong = 2,
    Step = 3,
    RemoteKey = 4,
    Standby = 5,
    PowerReady = 6,
    ViewTimeout = 7,
    Digit = 8,
    Channel = 9,
    PcKey = 10,
    ParamNext = 11,
    Nav = 12,
    TimeCursor = 13,
    TimeAdjust = 14,
    TimeSetHour = 15,
    TimeSetMinute = 16,
    TimeSetSecond = 17,
    TimeSetDay = 18,
    TimeSetMonth = 19,
    TimeSetYear = 20,
    InputNext = 21,
    ParamAdjust = 22,
    Mute = 23,
    Loudness = 24,
    Surround = 25,
    Effect3D = 26,
    ToneBypass = 27,
    NameEditStart = 28,
    StationDelete = 29,
    NameCharAdjust = 30,
    NameCharAdd = 31,
    NameCharDelete = 32,
    NameSave = 33,
    NameCancel = 34,
    MenuSelect = 35,
    MenuAdjust = 36,
    SleepTimer = 37,
};

// The value of a Nav command: the key moved with, numbered as the remote
// function of the same direction.
namespace NavKey {
enum : int16_t {
    Next = RemoteFunction::NextChan,
    Prev = RemoteFunction::PrevChan,
    Ok = RemoteFunction::Ok,
    Back = RemoteFunction::Back,
    Right = RemoteFunction::Right,
    Up = RemoteFunction::Up,
    Left = RemoteFunction::Left,
    Down = RemoteFunction::Down,
};
}

struct Command {
    CommandKind kind;
    int16_t value;
};

struct PendingCommand {
    uint8_t kind;
    int16_t value;
};

// The command decoded in the previous frame, carried out by dispatch.
Command& currentCommand();
const PendingCommand& pendingCommand();
// Posts into the mailbox; a newer post overwrites one not yet taken.
void postCommand(uint8_t kind, int16_t value);
// Power-on state: the command {Standby, 1}, an empty mailbox, no remote key matched.
void decodeReset();
// Turns the input gathered since the last frame into the next command.
void decodeCommand();
uint16_t lastRemoteIndex();
