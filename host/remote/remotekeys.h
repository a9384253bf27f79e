// The remote control without Qt, for every host: its 41 functions with their
// names and labels, the codes they send, and the receiver that sends the held
// key's frames to the Controller. Frames are timed by the Controller's tick
// count, so virtual time sees them exactly as real time does.
#pragma once

#include <cstdint>

#include "core/remote.h"

namespace remote {

constexpr int FunctionCount = RemoteFunction::Count;
// An NEC-style remote: one address, the key of function i sends command FirstCommand + i.
constexpr uint8_t Address = 0x01;
constexpr uint8_t FirstCommand = 0x10;
// While a key is held, a frame every RepeatMs milliseconds from the press.
constexpr int RepeatMs = 108;

struct KeyName {
    const char* label;  // the short label on the remote's key (UTF-8)
};
// By function index 0..40.
extern const KeyName Names[FunctionCount];

// The function's name: the Controller's English text for it, as the setup
// menu's Remote list shows it ("Volume up"); "" outside 0..40.
const char* name(int index);
// (Address << 8) | (FirstCommand + index): 0x0110 .. 0x0138.
uint16_t code(int index);
// The index of the function with this name (exact, case included), -1 for none.
int indexOf(const char* name);

}  // namespace remote

// The receiver's state: one key held at a time, its frames sent at the press
// and every RepeatMs while it is held.
class RemoteHold {
public:
    // The Controller's time as the receiver sees it.
    class Clock {
    public:
        virtual ~Clock() = default;
        // Ticks run so far.
        virtual uint64_t ticks() const = 0;
        // Called before a key changes: runs the ticks owed so far.
        virtual void changing() = 0;
    };
    explicit RemoteHold(Clock& clock) : clock(&clock) {}

    enum class Change { None, Pressed, Resumed, Released };
    // A key goes down or up. Indices outside 0..40, a press of the key held
    // and the release of a key that is not held change nothing. A press that
    // follows its own release before any tick (an auto-repeat pair) resumes
    // the hold rather than starting a new press.
    Change press(int index);
    Change release(int index);
    // The key held now, -1 for none.
    int heldKey() const { return held ? current : -1; }
    // Back to the start: nothing ever pressed.
    void reset() { *this = RemoteHold(*clock); }

    // The receiver's two operations, as the Controller calls them.
    // read: the last frame sent, ready when it was not read yet with consume.
    void read(RemoteFrame* out, bool consume);
    // match: the index whose learned code (ParamId 129 + index) the frame
    // carries, RemoteNoMatch when none does; unlearned codes never match.
    static uint16_t match(const RemoteFrame& frame);
    // Stores every function's code as its learned code, as learning each in
    // the setup menu would.
    static void programAll();

private:
    uint64_t framesSent() const;

    Clock* clock;
    int current = -1;  // the key of the last press
    bool held = false;
    uint64_t pressTick = 0;
    uint64_t releaseTick = 0;
    uint64_t delivered = 0;  // frames of this press read so far
};
