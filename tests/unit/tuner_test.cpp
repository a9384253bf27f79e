/*
 * Tests the tuner model through its public calls, with a fake parameter store underneath. A test
 * seeds the store, calls tunerInit to load it into the shared tunerState, often runs the wake
 * sequence, then steps, polls or sets values and reads back settings and status. Settings hold
 * what was asked for, while status holds what the chip reports, and several tests make the two
 * differ on purpose. Stored values have to be in place before tunerInit. Logging hooks go in after
 * it, because it fills in the hook table for the selected chip.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {

std::vector<std::string> hookLog;
// Number of store writes made by the time of the latest power hook call. Comparing it with the
// final count shows whether saving came before or after the power change.
size_t writesAtPowerOff;

void logPower(bool on)
{
    hookLog.push_back(std::string("power ") + (on ? "1" : "0"));
    writesAtPowerOff = fake::writes().size();
}
void logMute(bool on) { hookLog.push_back(std::string("mute ") + (on ? "1" : "0")); }
void logVolume(int8_t v) { hookLog.push_back("volume " + std::to_string(v)); }
void logFreq(uint16_t f) { hookLog.push_back("freq " + std::to_string(f)); }

TunerSettings& settings() { return tunerState().settings; }
TunerStatus& status() { return tunerState().status; }

// The dispatcher's wake sequence.
void wake()
{
    // tunerInit leaves the stored frequency unclamped, so the last call here is the one that
    // brings it into range: a stored 12000 becomes 10800.
    tunerInitChip();
    tunerSetPower(true);
    tunerSetVolume(static_cast<int8_t>(settings().volume));
    tunerSetMute(false);
    tunerSetFreq(settings().freq);
}

// The store holds unsigned 16-bit values, so a chip or mode of -1 goes in as 0xFFFF. stationsInit
// provides the default station list, so a test that wants an empty list must erase it after this
// call.
void start(int32_t chip, int32_t mode, uint16_t freq)
{
    fake::reset();
    fake::store()[ParamId::TunerChip] = static_cast<uint16_t>(chip);
    fake::store()[ParamId::TunerMode] = static_cast<uint16_t>(mode);
    fake::store()[ParamId::TunerFreq] = freq;
    tunerInit();
    stationsInit();
    wake();
}

}  // namespace

// Each test starts from power-on with an empty hook log.
class Tuner : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnTest::SetUp();
        // The log and the counter are file-level variables, so without this they would carry
        // entries over from the previous test.
        hookLog.clear();
        writesAtPowerOff = 0;
    }
};

TEST_F(Tuner, InitLoadsSettingsWithoutClamping)
{
    fake::reset();
    // Read back as a signed 16-bit number, 0xFFFF gives band -1.
    fake::store()[ParamId::TunerBand] = 0xFFFF;
    fake::store()[ParamId::TunerStep] = 2;
    // The low byte is zero, so this proves that the whole word is tested for non-zero and not just
    // its lower half.
    fake::store()[ParamId::TunerForceMono] = 0x0100;
    fake::store()[ParamId::TunerRds] = 0;
    // 0x1B is 27, and 11 is expected: just the low four bits (0xB) survive loading.
    fake::store()[ParamId::TunerVolume] = 0x001B;
    fake::store()[ParamId::TunerFreq] = 12000;
    tunerInit();

    EXPECT_EQ(settings().chip, TunerChip::Test);
    EXPECT_EQ(settings().band, -1);
    EXPECT_EQ(settings().stepSetting, 2);
    EXPECT_TRUE(settings().forceMono);
    EXPECT_FALSE(settings().rds);
    EXPECT_FALSE(settings().bassBoost);
    EXPECT_EQ(settings().volume, 11);
    EXPECT_EQ(settings().freq, 12000);
    EXPECT_EQ(status().freq, 12000);
    EXPECT_EQ(settings().freqMin, 8700);
    EXPECT_EQ(settings().freqMax, 10800);
    // The stored step setting of 2 has no effect yet; the step size stays 10 until the first poll
    // applies it.
    EXPECT_EQ(settings().stepSize, 10);
    EXPECT_EQ(status().signal, 0);
    EXPECT_EQ(tunerState().hooks.seek, tunerStep);
    EXPECT_EQ(tunerState().hooks.poll, testTunerPoll);
    EXPECT_EQ(tunerState().hooks.init, nullptr);
    EXPECT_EQ(tunerState().hooks.setFreq, nullptr);
}

TEST_F(Tuner, OnlyTheTestChipHasHooks)
{
    // The values 5 and -1 match no named chip and must end up without hooks too.
    for (int32_t chip : std::vector<int32_t>{TunerChip::None, TunerChip::RDA5807, TunerChip::TEA5767, 5, -1}) {
        fake::reset();
        fake::store()[ParamId::TunerChip] = static_cast<uint16_t>(chip);
        tunerInit();
        EXPECT_EQ(tunerState().hooks.seek, nullptr) << chip;
        EXPECT_EQ(tunerState().hooks.poll, nullptr) << chip;
    }
}

TEST_F(Tuner, StoredFrequencyIsClampedOnWake)
{
    // 9955 lies off the 100 kHz grid and is kept, so waking clamps to the band limits but does not
    // round.
    struct Case { uint16_t stored; uint16_t loaded; uint16_t tuned; } cases[] = {
        {12000, 12000, 10800}, {0, 0, 8700}, {8699, 8699, 8700}, {9955, 9955, 9955}, {10800, 10800, 10800},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::store()[ParamId::TunerFreq] = c.stored;
        tunerInit();
        EXPECT_EQ(status().freq, c.loaded) << c.stored;
        wake();
        EXPECT_EQ(settings().freq, c.tuned) << c.stored;
        EXPECT_EQ(status().freq, c.tuned) << c.stored;
    }
}

// A step that would pass a band limit stops on it first, and the next one wraps. With step 20,
// 10790 would become 10810, so it lands on 10800, then goes to 8700 and 8720. Direction 0 counts
// as down: from 8700 it wraps to 10800.
TEST_F(Tuner, GridStepsLandOnTheEdgeThenWrap)
{
    struct Case { uint8_t step; uint16_t from; int8_t direction; std::vector<uint16_t> sequence; } cases[] = {
        {10, 10800, +1, {8700, 8710}},
        {10, 8700, -1, {10800, 10790}},
        {10, 8700, 0, {10800}},
        {10, 9950, +1, {9960, 9970}},
        {20, 10790, +1, {10800, 8700, 8720}},
        {20, 8710, -1, {8700, 10800, 10780}},
        {5, 10795, +1, {10800, 8700}},
    };
    for (const Case& c : cases) {
        start(TunerChip::Test, TunerMode::Grid, c.from);
        // Written directly because the stored step setting is applied in the poll, which this test
        // does not run.
        settings().stepSize = c.step;
        for (uint16_t expected : c.sequence) {
            tunerNext(c.direction);
            EXPECT_EQ(status().freq, expected) << "step " << int(c.step) << " from " << c.from;
            EXPECT_EQ(settings().freq, expected);
        }
    }
}

TEST_F(Tuner, NextFollowsTheControlMode)
{
    enum List { Defaults, Empty };
    // Stations mode picks the nearest station in the given direction and stays put past the last
    // one, but falls back to grid steps when the list is empty. Scan goes through the seek hook,
    // so it does nothing without a chip and makes a grid step on the test chip. Unknown modes such
    // as 3 or -1 leave the frequency alone.
    struct Case { int32_t chip; int32_t mode; List list; uint16_t from; int8_t direction; uint16_t expected; } cases[] = {
        {TunerChip::Test, TunerMode::Grid, Defaults, 9950, +1, 9960},
        {TunerChip::None, TunerMode::Grid, Defaults, 9950, -1, 9940},
        {TunerChip::Test, TunerMode::Stations, Defaults, 9950, +1, 10040},
        {TunerChip::Test, TunerMode::Stations, Defaults, 9955, -1, 9950},
        {TunerChip::None, TunerMode::Stations, Defaults, 10795, +1, 10795},  // above the last: stays
        {TunerChip::Test, TunerMode::Stations, Empty, 9950, +1, 9960},
        {TunerChip::Test, TunerMode::Stations, Empty, 8700, -1, 10800},
        {TunerChip::None, TunerMode::Scan, Defaults, 9950, +1, 9950},
        {TunerChip::None, TunerMode::Scan, Defaults, 8700, -1, 8700},
        {TunerChip::Test, TunerMode::Scan, Defaults, 9950, +1, 9960},
        {TunerChip::Test, TunerMode::Scan, Defaults, 8700, -1, 10800},
        {TunerChip::Test, 3, Defaults, 9950, +1, 9950},
        {TunerChip::Test, -1, Defaults, 9950, +1, 9950},
    };
    for (const Case& c : cases) {
        start(c.chip, c.mode, c.from);
        if (c.list == Empty)
            memErase();
        tunerNext(c.direction);
        EXPECT_EQ(status().freq, c.expected) << "chip " << c.chip << " mode " << c.mode << " from " << c.from;
    }
}

TEST_F(Tuner, TestChipTakesTheStepSettingAtTheFirstPoll)
{
    // Settings 0, 1 and 2 give steps 5, 10 and 20; anything else falls back to 10.
    struct Case { uint16_t setting; uint8_t step; } cases[] = {{0, 5}, {1, 10}, {2, 20}, {3, 10}, {0xFFFF, 10}};
    for (const Case& c : cases) {
        fake::reset();
        fake::store()[ParamId::TunerStep] = c.setting;
        tunerInit();
        wake();
        // Still a step of 10, from 9950 to 9960, whatever the setting, because no poll has run.
        tunerStep(+1);
        EXPECT_EQ(status().freq, 9960) << c.setting;

        status().freq = 9000;  // the chip reports the set frequency back
        tunerPoll();
        EXPECT_EQ(settings().stepSize, c.step) << c.setting;
        EXPECT_EQ(status().freq, 9960);
        EXPECT_EQ(status().signal, 10);
        tunerStep(+1);
        EXPECT_EQ(status().freq, 9960 + c.step) << c.setting;
    }
}

TEST_F(Tuner, WithoutDriverPollDoesNothingAndStepStays100kHz)
{
    fake::reset();
    fake::store()[ParamId::TunerChip] = TunerChip::None;
    fake::store()[ParamId::TunerStep] = 2;
    tunerInit();
    wake();
    // With no poll hook this made-up value must survive, unlike on the test chip, where the poll
    // overwrites it.
    status().freq = 9000;
    tunerPoll();
    EXPECT_EQ(status().freq, 9000);
    EXPECT_EQ(status().signal, 0);
    EXPECT_EQ(settings().stepSize, 10);
}

TEST_F(Tuner, StandbySavesOptionsAndTunedFrequency)
{
    fake::reset();
    fake::store()[ParamId::TunerForceMono] = 3;
    fake::store()[ParamId::TunerBassBoost] = 1;
    fake::store()[ParamId::TunerRds] = 0;
    tunerInit();
    wake();
    // Installed after wake so that the log holds the standby calls alone.
    tunerState().hooks.setPower = logPower;
    tunerState().hooks.setMute = logMute;
    tunerSetFreq(10120);
    status().freq = 10130;  // what the chip reports as tuned
    fake::writes().clear();

    tunerSetMute(true);
    tunerSetPower(false);

    // Pairs of parameter number and value. The mono option loaded from 3 is saved as 1, and the
    // frequency is the reported 10130, not the requested 10120.
    std::vector<std::pair<uint16_t, uint16_t>> expected = {{53, 1}, {54, 0}, {55, 1}, {57, 10130}};
    EXPECT_EQ(fake::writes(), expected);
    EXPECT_TRUE(settings().mute);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"mute 1", "power 0"}));
    // All four saves are done before the power hook runs.
    EXPECT_EQ(writesAtPowerOff, 4u);
}

TEST_F(Tuner, SettersStoreAndCallTheirHooks)
{
    fake::reset();
    tunerInit();
    tunerState().hooks.setPower = logPower;
    tunerState().hooks.setVolume = logVolume;
    tunerState().hooks.setFreq = logFreq;
    tunerSetPower(true);
    tunerSetVolume(7);
    // Clamped before the hook is called, so the hook sees 10800.
    tunerSetFreq(20000);
    tunerSetBassBoost(true);
    tunerSetForceMono(true);
    tunerSetRds(false);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"power 1", "volume 7", "freq 10800"}));
    EXPECT_EQ(settings().volume, 7);
    EXPECT_TRUE(settings().bassBoost);
    EXPECT_TRUE(settings().forceMono);
    EXPECT_FALSE(settings().rds);
    // Setters change the state in memory; saving is left to the power-off path.
    EXPECT_TRUE(fake::writes().empty());
}
