/*
 * Turns the button byte read on each tick into press events and encoder counts, which wait in one
 * shared scanner until a caller takes them. inputScan produces both; takeButtonEvent and
 * takeEncoderSteps consume them. The stored resolution, loaded by inputInit, decides whether the
 * top two bits are decoded as an encoder or handled as buttons. The countdowns are separate and
 * share no state with the scanner.
 */
#include "core/input.h"

#include "core/displayport.h"
#include "core/params.h"

namespace {

InputScanner scanner;
int32_t countdowns[CountdownId::Count];

constexpr uint8_t PhaseMask = 0xC0;
constexpr uint8_t ButtonBits = 0x3F;
constexpr uint8_t RepeatingBits = 0xD8;  // "<<", ">>" and both encoder lines

// The first sample of a press only records its mask, so a count of 61 takes 62 equal samples.
constexpr uint16_t ShortMin = 61;
constexpr uint16_t ShortMax = 449;
constexpr uint16_t LongPress = 600;
// Above ShortMax, so releasing a repeating button adds no short press. The next repeat comes 600 -
// 450 = 150 ticks later.
constexpr uint16_t RepeatRestart = 450;

// Gray-code step between two line states: +1 forward, -1 backward, 0 otherwise.
int8_t phaseStep(uint8_t from, uint8_t to)
{
    struct Transition {
        uint8_t from;
        uint8_t to;
        int8_t step;
    };
    static const Transition table[] = {
        {0x00, 0x40, +1}, {0x40, 0xC0, +1}, {0xC0, 0x80, +1}, {0x80, 0x00, +1},
        {0x00, 0x80, -1}, {0x80, 0xC0, -1}, {0xC0, 0x40, -1}, {0x40, 0x00, -1},
    };
    for (const Transition& t : table) {
        if (t.from == from && t.to == to)
            return t.step;
    }
    // Either nothing changed or both lines changed at once, which gives no direction.
    return 0;
}

}  // namespace

void inputReset()
{
    scanner = InputScanner{};
    for (int32_t& c : countdowns)
        c = 0;
}

void inputInit()
{
    scanner.resolution = static_cast<int8_t>(paramRead(ParamId::EncoderResolution) & 0xFF);
    scanner.encoderCount = 0;
    scanner.buttonEvent = 0;
}

void inputScan()
{
    uint8_t raw = dispReadButtons();
    uint8_t buttons;

    if (scanner.resolution != 0) {
        uint8_t phase = raw & PhaseMask;
        buttons = raw & ButtonBits;
        scanner.encoderCount =
            static_cast<int8_t>(scanner.encoderCount + phaseStep(scanner.lastPhase, phase));
        scanner.lastPhase = phase;
    } else {
        buttons = raw;  // the encoder lines act as buttons 6 and 7
    }

    if (buttons != 0) {
        if (buttons == scanner.lastButtons) {
            ++scanner.pressTicks;
            if (scanner.pressTicks == LongPress) {
                // The high byte marks a long press: mask 0x08 becomes 0x0800.
                scanner.buttonEvent = static_cast<uint16_t>(buttons << 8);
                if (buttons & RepeatingBits)
                    scanner.pressTicks = RepeatRestart;
            }
        }
        scanner.lastButtons = buttons;
    } else {
        if (scanner.pressTicks >= ShortMin && scanner.pressTicks <= ShortMax)
            scanner.buttonEvent = scanner.lastButtons;
        scanner.lastButtons = 0;
        scanner.pressTicks = 0;
    }
}

uint16_t takeButtonEvent()
{
    uint16_t event = scanner.buttonEvent;
    scanner.buttonEvent = 0;
    return event;
}

int8_t takeEncoderSteps()
{
    // In int: the negation of -128 does not fit in 8 bits.
    int r = scanner.resolution;
    int c = scanner.encoderCount;
    int n = 0;

    // Zero must leave here, because the loops below would never end with a step of 0.
    if (r == 0) {
        scanner.encoderCount = 0;
        return static_cast<int8_t>(c);
    }
    // Whole steps are taken and the remainder stays for the next call: r = 4, c = -9 returns -2
    // and keeps -1.
    if (r > 0) {
        while (c >= r) {
            c -= r;
            ++n;
        }
        while (c <= -r) {
            c += r;
            --n;
        }
    } else {
        // A negative resolution reverses the direction: r = -4, c = 9 returns -2 and keeps 1.
        while (c <= r) {
            c -= r;
            ++n;
        }
        while (c >= -r) {
            c += r;
            --n;
        }
    }
    scanner.encoderCount = static_cast<int8_t>(c);
    return static_cast<int8_t>(n);
}

void setEncoderResolution(int8_t resolution) { scanner.resolution = resolution; }

int8_t encoderResolution() { return scanner.resolution; }

const InputScanner* inputScanner() { return &scanner; }

void countdownSet(uint8_t slot, int32_t value)
{
    if (slot < CountdownId::Count)
        countdowns[slot] = value;
}

int32_t countdownGet(uint8_t slot)
{
    if (slot < CountdownId::Count)
        return countdowns[slot];
    return -1;
}

void countdownTick()
{
    for (int32_t& slot : countdowns) {
        // Stops at zero; a negative value stays as set.
        if (slot > 0)
            --slot;
    }
}
