#include "remote/remotekeys.h"

#include <cstring>

#include "core/hwhooks.h"
#include "core/params.h"

namespace remote {

// Each row names its index; the table's size is the function count.
const KeyName Names[FunctionCount] = {
    /* 0 */ {"Switch standby", "Stby"},
    /* 1 */ {"Mute", "Mute"},
    /* 2 */ {"Volume up", "Vol +"},
    /* 3 */ {"Volume down", "Vol \u2212"},
    /* 4 */ {"Menu", "Menu"},
    /* 5 */ {"Next chan", "Ch +"},
    /* 6 */ {"Prev chan", "Ch \u2212"},
    /* 7 */ {"Digit 0", "0"},
    /* 8 */ {"Digit 1", "1"},
    /* 9 */ {"Digit 2", "2"},
    /* 10 */ {"Digit 3", "3"},
    /* 11 */ {"Digit 4", "4"},
    /* 12 */ {"Digit 5", "5"},
    /* 13 */ {"Digit 6", "6"},
    /* 14 */ {"Digit 7", "7"},
    /* 15 */ {"Digit 8", "8"},
    /* 16 */ {"Digit 9", "9"},
    /* 17 */ {"Next input", "Input"},
    /* 18 */ {"OK", "OK"},
    /* 19 */ {"Back", "Back"},
    /* 20 */ {"Right", "\u25B6"},
    /* 21 */ {"Up", "\u25B2"},
    /* 22 */ {"Left", "\u25C0"},
    /* 23 */ {"Down", "\u25BC"},
    /* 24 */ {"Bass up", "Bass +"},
    /* 25 */ {"Bass down", "Bass \u2212"},
    /* 26 */ {"Middle up", "Mid +"},
    /* 27 */ {"Middle down", "Mid \u2212"},
    /* 28 */ {"Treble up", "Treb +"},
    /* 29 */ {"Treble down", "Treb \u2212"},
    /* 30 */ {"Loudness", "Loudness"},
    /* 31 */ {"Surround", "Surround"},
    /* 32 */ {"3D-effect", "3D"},
    /* 33 */ {"Bypass tone", "Bypass"},
    /* 34 */ {"Time", "Time"},
    /* 35 */ {"Stop", "\u25A0"},
    /* 36 */ {"Play", "\u25B6"},
    /* 37 */ {"Pause", "\u275A\u275A"},
    /* 38 */ {"Rewind", "\u25C0\u25C0"},
    /* 39 */ {"Flash forward", "\u25B6\u25B6"},
    /* 40 */ {"Timer", "Timer"},
};

uint16_t code(int index) { return static_cast<uint16_t>((Address << 8) | (FirstCommand + index)); }

int indexOf(const char* name)
{
    for (int i = 0; i < FunctionCount; ++i)
        if (name && std::strcmp(name, Names[i].name) == 0)
            return i;
    return -1;
}

}  // namespace remote

// Presses and releases land on the tick they happen at: the ticks owed so far
// are run first, as for the panel buttons.
RemoteHold::Change RemoteHold::press(int index)
{
    if (index < 0 || index >= remote::FunctionCount)
        return Change::None;
    if (held && index == current)
        return Change::None;
    // Released and pressed again before any tick (an auto-repeat pair that
    // came as plain events): the hold goes on.
    const bool resumed = !held && index == current && releaseTick == clock->ticks();
    clock->changing();
    held = true;
    if (resumed)
        return Change::Resumed;
    current = index;
    pressTick = clock->ticks();
    delivered = 0;
    return Change::Pressed;
}

RemoteHold::Change RemoteHold::release(int index)
{
    if (!held || index != current)
        return Change::None;
    clock->changing();
    held = false;
    releaseTick = clock->ticks();
    return Change::Released;
}

// Frames go out at the press and every RepeatMs after it while the key is
// held; one due at the very tick of the release is not sent.
uint64_t RemoteHold::framesSent() const
{
    if (current < 0)
        return 0;
    const uint64_t end = held ? clock->ticks() : releaseTick;
    if (end <= pressTick)
        return 1;
    const uint64_t last = held ? end : end - 1;
    return 1 + (last - pressTick) / remote::RepeatMs;
}

void RemoteHold::read(RemoteFrame* out, bool consume)
{
    if (current < 0)
        return;  // nothing was ever sent: the seam's empty frame
    out->address = remote::Address;
    out->command = static_cast<uint8_t>(remote::FirstCommand + current);
    const uint64_t sent = framesSent();
    out->ready = sent > delivered ? 1 : 0;
    if (consume)
        delivered = sent;
}

uint16_t RemoteHold::match(const RemoteFrame& frame)
{
    const uint16_t received = static_cast<uint16_t>((static_cast<uint16_t>(frame.address) << 8) | frame.command);
    for (int i = 0; i < remote::FunctionCount; ++i) {
        const uint16_t learned = paramRead(static_cast<uint16_t>(ParamId::RemoteCode0 + i));
        if (learned != ParamNotStored && learned == received)
            return static_cast<uint16_t>(i);
    }
    return RemoteNoMatch;
}

void RemoteHold::programAll()
{
    for (int i = 0; i < remote::FunctionCount; ++i) {
        const uint16_t c = remote::code(i);
        rcCodeWrite(static_cast<uint8_t>(i), static_cast<int16_t>(c));
        paramWrite(static_cast<uint16_t>(ParamId::RemoteCode0 + i), c);
    }
}
