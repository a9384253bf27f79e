/*
 * Drives the button and encoder scanner and the countdown slots from fake input lines and checks
 * the outcome tick by tick. One inputScan is one tick: it reads the lines, and the event or
 * encoder count it produces waits in the scanner until takeButtonEvent or takeEncoderSteps
 * collects it. That state outlives a table row, so the button and encoder tables call settle
 * first; play then feeds held masks and takes events as they appear. The last tests set, tick and
 * read countdown slots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/input.h"
#include "core/params.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {

// A mask that stays on the lines for a number of ticks. Bits 0 to 5 are buttons; bits 6 and 7 are
// the encoder lines, or two more buttons at resolution 0.
struct Hold {
    uint8_t mask;
    int ticks;
};

// Ticks count from 1 at the start of play. A short press has its mask in the low byte, a long one
// in the high byte: 0x10 held long gives 0x1000.
struct Event {
    int tick;
    uint16_t value;
    bool operator==(const Event& o) const { return tick == o.tick && value == o.value; }
};

// GoogleTest finds this by argument lookup to print failed comparisons. std::hex stays set on a
// stream, so std::dec must follow it.
void PrintTo(const Event& e, std::ostream* os)
{
    *os << "{tick " << e.tick << ", 0x" << std::hex << e.value << std::dec << "}";
}

// Brings lines and buttons to rest and drops any count or event left behind.
void settle(int8_t resolution)
{
    // A non-zero resolution comes first, because at 0 the scan does not decode the encoder lines
    // and the last line state would survive into the next case.
    setEncoderResolution(4);
    fake::setButtons(0);
    inputScan();
    // At resolution 0 a take hands out the whole count. A case ending on 0x40 makes the scan above
    // count one backward transition, which is dropped here.
    setEncoderResolution(0);
    takeEncoderSteps();
    takeButtonEvent();
    setEncoderResolution(resolution);
}

// Plays the held masks tick by tick; collects each event with the tick it appeared on.
std::vector<Event> play(const std::vector<Hold>& script)
{
    std::vector<Event> events;
    int tick = 0;
    for (const Hold& h : script) {
        fake::setButtons(h.mask);
        for (int i = 0; i < h.ticks; ++i) {
            ++tick;
            inputScan();
            if (uint16_t e = takeButtonEvent())
                events.push_back({tick, e});
        }
    }
    return events;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::resetAll();
        inputInit();
    }
};

// Limits the table pins down: a press held for 62 to 450 ticks is reported on release, 451 to 600
// gives nothing, and at tick 601 the long event comes while the button is still down. Masks with
// button 3 or 4, or bit 6 at resolution 0, then repeat every 150 ticks: 601, 751, 901. A change of
// mask keeps the count but costs one tick, so adding button 3 at tick 101 moves the long event to
// 602.
TEST_F(InputTest, ButtonPressesGiveShortLongAndRepeatingEvents)
{
    struct Case {
        const char* name;
        int8_t resolution;
        std::vector<Hold> script;
        std::vector<Event> events;
    } cases[] = {
        {"btn1 for 30 ticks is bounce", 4, {{0x02, 30}, {0, 1}}, {}},
        {"btn1 for 100 ticks is short", 4, {{0x02, 100}, {0, 1}}, {{101, 0x0002}}},
        {"61 ticks is still bounce", 4, {{0x01, 61}, {0, 1}}, {}},
        {"62 ticks is the shortest short press", 4, {{0x01, 62}, {0, 1}}, {{63, 0x0001}}},
        {"450 ticks is the longest short press", 4, {{0x04, 450}, {0, 1}}, {{451, 0x0004}}},
        {"451 ticks gives nothing", 4, {{0x04, 451}, {0, 1}}, {}},
        {"600 ticks gives nothing", 4, {{0x04, 600}, {0, 1}}, {}},
        {"btn0 for 700 ticks is one long press", 4, {{0x01, 700}, {0, 1}}, {{601, 0x0100}}},
        {"btn5 does not repeat", 4, {{0x20, 1000}, {0, 1}}, {{601, 0x2000}}},
        {"btn4 repeats every 150 ticks",
         4,
         {{0x10, 1000}, {0, 1}},
         {{601, 0x1000}, {751, 0x1000}, {901, 0x1000}}},
        {"btn3 repeats", 4, {{0x08, 751}, {0, 1}}, {{601, 0x0800}, {751, 0x0800}}},
        {"adding btn3 to a held btn0 keeps the count and repeats",
         4,
         {{0x01, 100}, {0x09, 1000}, {0, 1}},
         {{602, 0x0900}, {752, 0x0900}, {902, 0x0900}, {1052, 0x0900}}},
        {"releasing one of two held buttons reports the last mask",
         4,
         {{0x03, 50}, {0x02, 50}, {0, 1}},
         {{101, 0x0002}}},
        {"a release restarts the count", 4, {{0x01, 40}, {0, 1}, {0x01, 40}, {0, 1}}, {}},
        {"two short presses", 4, {{0x02, 100}, {0, 5}, {0x04, 100}, {0, 1}}, {{101, 0x02}, {206, 0x04}}},
        {"encoder lines are not buttons", 4, {{0x40, 700}, {0xC0, 100}, {0, 1}}, {}},
        {"encoder lines leave a held button alone", 4, {{0x02, 50}, {0x42, 50}, {0, 1}}, {{101, 0x0002}}},
        {"resolution 0: bit 6 is a repeating button",
         0,
         {{0x40, 1000}, {0, 1}},
         {{601, 0x4000}, {751, 0x4000}, {901, 0x4000}}},
        {"resolution 0: bit 7 gives a short press", 0, {{0x80, 100}, {0, 1}}, {{101, 0x0080}}},
        {"resolution 0: an encoder line changes the mask",
         0,
         {{0x02, 50}, {0x42, 50}, {0, 1}},
         {{101, 0x0042}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settle(c.resolution);
        EXPECT_EQ(play(c.script), c.events);
    }
}

TEST_F(InputTest, LongPressRepeatsOnlyWhenTheCounterWraps)
{
    // Button 0 does not repeat, but a 16-bit tick count is back at the same value after 65536 more
    // ticks, so a second event comes at 66137.
    EXPECT_EQ(play({{0x01, 601 + 65536}}), (std::vector<Event>{{601, 0x0100}, {601 + 65536, 0x0100}}));
}

TEST_F(InputTest, NewEventOverwritesAnUntakenOne)
{
    for (int i = 0; i < 100; ++i) {
        fake::setButtons(0x02);
        inputScan();
    }
    fake::setButtons(0);
    inputScan();
    for (int i = 0; i < 100; ++i) {
        fake::setButtons(0x20);
        inputScan();
    }
    fake::setButtons(0);
    inputScan();
    // One event is kept, not a queue: 0x0020 from button 5 has replaced the waiting 0x0002, and
    // taking it empties the place.
    EXPECT_EQ(takeButtonEvent(), 0x0020);
    EXPECT_EQ(takeButtonEvent(), 0);
}

TEST_F(InputTest, InitTakesResolutionFromLowByteOfStoredSetting)
{
    // The low byte is read as signed: 0x0180 gives 0x80, which is -128, and 0xFFFC gives -4. A
    // stored 0 stays 0, while an absent entry gives 4.
    struct Case {
        bool stored;
        uint16_t value;
        int8_t resolution;
    } cases[] = {
        {false, 0, 4}, {true, 2, 2}, {true, 0, 0}, {true, 0xFFFC, -4}, {true, 0x0180, -128}, {true, 0x00FF, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fake::store().clear();
        if (c.stored)
            fake::store()[ParamId::EncoderResolution] = c.value;
        inputInit();
        EXPECT_EQ(encoderResolution(), c.resolution);
    }
}

TEST_F(InputTest, InitDropsCountAndEventButKeepsAHeldPress)
{
    play({{0x40, 1}, {0xC0, 1}, {0x02, 100}, {0, 1}});
    fake::setButtons(0x04);
    for (int i = 0; i < 100; ++i)
        inputScan();
    inputInit();
    EXPECT_EQ(inputScanner()->encoderCount, 0);
    EXPECT_EQ(takeButtonEvent(), 0);
    // Ten ticks alone would be bounce, below the 62 needed. The event on the release at tick 11
    // proves that the 100 ticks before inputInit still count.
    EXPECT_EQ(play({{0x04, 10}, {0, 1}}), (std::vector<Event>{{11, 0x0004}}));
}

TEST_F(InputTest, EncoderTransitionsBecomeSteps)
{
    const std::vector<uint8_t> fwd = {0x40, 0xC0, 0x80, 0x00};
    const std::vector<uint8_t> bwd = {0x80, 0xC0, 0x40, 0x00};
    struct Case {
        const char* name;
        int8_t resolution;
        std::vector<std::vector<uint8_t>> frames;  // line states scanned before each take
        std::vector<int> steps;
    } cases[] = {
        {"one cycle, resolution 4", 4, {fwd}, {1}},
        {"one cycle, resolution -4", -4, {fwd}, {-1}},
        {"one cycle, resolution 2", 2, {fwd}, {2}},
        {"one cycle, resolution 1", 1, {fwd, fwd}, {4, 4}},
        {"backward, resolution 4", 4, {bwd}, {-1}},
        {"backward, resolution -4", -4, {bwd}, {1}},
        {"three transitions wait for the fourth", 4, {{0x40, 0xC0, 0x80}, {0x00}}, {0, 1}},
        {"remainder carries over, resolution 3", 3, {fwd, fwd, fwd}, {1, 1, 2}},
        {"backward remainder, resolution 3", 3, {bwd, bwd, bwd}, {-1, -1, -2}},
        {"remainder with resolution -3", -3, {fwd, fwd, fwd}, {-1, -1, -2}},
        {"no change and jumps count nothing", 1, {{0x00, 0x00, 0xC0, 0x00, 0x40, 0x80, 0x40, 0x40}}, {1}},
        {"back and forth cancels", 1, {{0x40, 0x00, 0x40, 0x00}}, {0}},
        {"resolution 0 counts nothing", 0, {fwd, bwd}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settle(c.resolution);
        std::vector<int> steps;
        for (const auto& frame : c.frames) {
            for (uint8_t phase : frame) {
                fake::setButtons(phase);
                inputScan();
            }
            // Steps are the count divided by the resolution, cut towards zero, and the remainder
            // waits for the next take. Three cycles at resolution 3: 4 gives 1 and leaves 1, 5
            // gives 1 and leaves 2, 6 gives 2.
            steps.push_back(takeEncoderSteps());
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(InputTest, StepsTerminateAndKeepRemainderForExtremeResolutions)
{
    // Ends of the signed 8-bit range: a count of -128 at resolution 127 gives -1 and leaves -1,
    // and 127 at resolution -128 gives no step and stays whole. The remainder has the sign of the
    // count.
    struct Case {
        int8_t resolution;
        int transitions;  // negative: backward
        int steps;
        int remainder;
    } cases[] = {
        {-128, -128, 1, 0}, {-128, 127, 0, 127}, {-128, -127, 0, -127}, {127, 127, 1, 0},
        {127, -128, -1, -1}, {-1, 127, -127, 0}, {1, -128, -128, 0}, {-64, -64, 1, 0},
        {64, 128, -2, 0},  // the count wraps to -128 in 8 bits
    };
    const uint8_t fwd[] = {0x40, 0xC0, 0x80, 0x00};
    const uint8_t bwd[] = {0x80, 0xC0, 0x40, 0x00};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resolution " << int(c.resolution) << ", " << c.transitions);
        settle(c.resolution);
        int n = c.transitions < 0 ? -c.transitions : c.transitions;
        for (int i = 0; i < n; ++i) {
            fake::setButtons(c.transitions < 0 ? bwd[i % 4] : fwd[i % 4]);
            inputScan();
        }
        EXPECT_EQ(takeEncoderSteps(), c.steps);
        EXPECT_EQ(inputScanner()->encoderCount, c.remainder);
    }
}

TEST_F(InputTest, ResolutionChangeKeepsCountAndLineState)
{
    setEncoderResolution(4);
    play({{0x40, 1}, {0xC0, 1}, {0x80, 1}});
    setEncoderResolution(2);
    EXPECT_EQ(takeEncoderSteps(), 1);
    setEncoderResolution(0);
    EXPECT_EQ(encoderResolution(), 0);
    EXPECT_EQ(takeEncoderSteps(), 1);  // the leftover, then nothing
    EXPECT_EQ(takeEncoderSteps(), 0);
    play({{0x00, 1}});  // not decoded: the last line state stays 0x80
    setEncoderResolution(1);
    play({{0x00, 1}});
    EXPECT_EQ(takeEncoderSteps(), 1);
}

using Countdown = PowerOnTest;

TEST_F(Countdown, AllSlotsAreExpiredAtStart)
{
    for (uint8_t slot = 0; slot < CountdownId::Count; ++slot)
        EXPECT_EQ(countdownGet(slot), 0) << "slot " << int(slot);
}

TEST_F(Countdown, RunningSlotsCountDownToZeroAndStay)
{
    // A positive value loses one per tick and stops at 0; zero and negative values stay as they
    // are. 90 * 60000 + 999 = 5400999 does not fit in 16 bits and reads 5400998 after the first
    // tick.
    struct Case {
        uint8_t slot;
        int32_t value;
        std::vector<int32_t> readings;  // after each tick
    } cases[] = {
        {CountdownId::View, 3, {2, 1, 0, 0, 0}},
        {CountdownId::Spectrum, 1, {0, 0, 0, 0, 0}},
        {CountdownId::TunerPoll, -1, {-1, -1, -1, -1, -1}},
        {CountdownId::PowerSettle, 0, {0, 0, 0, 0, 0}},
        {CountdownId::RemoteRepeat, -5, {-5, -5, -5, -5, -5}},
        {CountdownId::Sleep, 90 * 60000 + 999, {5400998, 5400997, 5400996, 5400995, 5400994}},
    };
    for (const Case& c : cases)
        countdownSet(c.slot, c.value);
    for (int t = 0; t < 5; ++t) {
        countdownTick();
        for (const Case& c : cases)
            EXPECT_EQ(countdownGet(c.slot), c.readings[t]) << "slot " << int(c.slot) << " tick " << t + 1;
    }
    EXPECT_EQ(countdownGet(CountdownId::RemoteRelease), 0);
}

TEST_F(Countdown, SlotsOutsideTheRangeAreIgnored)
{
    // Different values per slot, so a write that landed in the wrong one would show in the last
    // loop.
    for (uint8_t slot = 0; slot < CountdownId::Count; ++slot)
        countdownSet(slot, 10 + slot);
    countdownSet(7, 99);
    countdownSet(255, 99);
    EXPECT_EQ(countdownGet(7), -1);
    EXPECT_EQ(countdownGet(255), -1);
    for (uint8_t slot = 0; slot < CountdownId::Count; ++slot)
        EXPECT_EQ(countdownGet(slot), 10 + slot) << "slot " << int(slot);
}

}  // namespace
