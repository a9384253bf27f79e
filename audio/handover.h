// A value handed from one thread to another without locks, waits or allocation: the
// writer fills its own slot and publishes it, the reader takes the newest published slot.
// Three slots, so neither side ever touches the slot the other is using.
#pragma once
#include <atomic>
#include <cstdint>

namespace sound {

template <typename T>
class Handover {
public:
    // Writer side: the slot to fill, then publish it.
    T& back() { return values[backIndex]; }
    void publish() { backIndex = middle.exchange(static_cast<uint8_t>(backIndex | Fresh)) & IndexMask; }

    // Reader side: takes the newest published value if there is one; false when nothing new
    // was published since the last take. front() is the value taken last.
    bool take()
    {
        if (!(middle.load(std::memory_order_relaxed) & Fresh))
            return false;
        frontIndex = middle.exchange(frontIndex) & IndexMask;
        return true;
    }
    const T& front() const { return values[frontIndex]; }

private:
    static constexpr uint8_t Fresh = 4;
    static constexpr uint8_t IndexMask = 3;
    T values[3] = {};  // the three slots
    uint8_t backIndex = 0;
    uint8_t frontIndex = 1;
    std::atomic<uint8_t> middle{2};
};

}  // namespace sound
