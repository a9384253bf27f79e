#include "remote/remotekeys.h"

#include <cstring>

#include "core/hwhooks.h"
#include "core/params.h"
#include "core/texts/texts.h"

namespace remote {

// A row a function, in index order; a missing row makes the size differ
// from the header's.
const KeyName Names[] = {
    /* 0 */ {"Stby"},
    /* 1 */ {"Mute"},
    /* 2 */ {"Vol +"},
    /* 3 */ {"Vol \u2212"},
    /* 4 */ {"Menu"},
    /* 5 */ {"Ch +"},
    /* 6 */ {"Ch \u2212"},
    /* 7 */ {"0"},
    /* 8 */ {"1"},
    /* 9 */ {"2"},
    /* 10 */ {"3"},
    /* 11 */ {"4"},
    /* 12 */ {"5"},
    /* 13 */ {"6"},
    /* 14 */ {"7"},
    /* 15 */ {"8"},
    /* 16 */ {"9"},
    /* 17 */ {"Input"},
    /* 18 */ {"OK"},
    /* 19 */ {"Back"},
    /* 20 */ {"\u25B6"},
    /* 21 */ {"\u25B2"},
    /* 22 */ {"\u25C0"},
    /* 23 */ {"\u25BC"},
    /* 24 */ {"Bass +"},
    /* 25 */ {"Bass \u2212"},
    /* 26 */ {"Mid +"},
    /* 27 */ {"Mid \u2212"},
    /* 28 */ {"Treb +"},
    /* 29 */ {"Treb \u2212"},
    /* 30 */ {"Loudness"},
    /* 31 */ {"Surround"},
    /* 32 */ {"3D"},
    /* 33 */ {"Bypass"},
    /* 34 */ {"Time"},
    /* 35 */ {"\u25A0"},
    /* 36 */ {"\u25B6"},
    /* 37 */ {"\u275A\u275A"},
    /* 38 */ {"\u25C0\u25C0"},
    /* 39 */ {"\u25B6\u25B6"},
    /* 40 */ {"Timer"},
};

uint16_t code(int index) { return static_cast<uint16_t>((Address << 8) | (FirstCommand + index)); }

const char* name(int index)
{
    if (index < 0 || index >= FunctionCount)
        return "";
    return textEntry(Language::English, static_cast<uint16_t>(TextId::RemoteFunction + index));
}

int indexOf(const char* text)
{
    for (int i = 0; i < FunctionCount; ++i)
        if (text && std::strcmp(text, name(i)) == 0)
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
