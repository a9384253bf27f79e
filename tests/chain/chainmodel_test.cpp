// The adapter reads the processor model into the chain's settings.
#include <gtest/gtest.h>

#include "audio/chainmodel.h"
#include "models/audio.h"

namespace {

TEST(ChainModel, TestProcessorValuesBecomeDecibels)
{
    AudioData data{};
    data.processor = AudioProcessor::Test;
    testProcessorInit(data);
    // The order is that of the parameter indices: volume, bass, middle, treble, front/rear,
    // balance, centre, subwoofer, preamp, input gain. All ten values differ, so two swapped
    // parameters would show.
    const int8_t values[AudioParamIndex::Count] = {-37, 3, -7, 7, -2, 5, -15, -4, -47, 15};
    for (int i = 0; i < AudioParamIndex::Count; ++i) {
        data.params[i].value = values[i];
    }
    data.loudness = data.effect3d = true;
    data.mute = true;

    const chain::Settings s = chain::settingsFromModel(data, false);
    EXPECT_EQ(s.volumeDb, -37);
    EXPECT_EQ(s.bassDb, 6);  // two decibels a step
    EXPECT_EQ(s.middleDb, -14);
    EXPECT_EQ(s.trebleDb, 14);
    EXPECT_EQ(s.frontRearDb, -2);
    EXPECT_EQ(s.balanceDb, 5);
    EXPECT_EQ(s.centerDb, -15);
    EXPECT_EQ(s.subwooferDb, -4);
    EXPECT_EQ(s.preampDb, -47);
    // The input gain also counts two decibels a step, so 15 becomes 30. Volume, balance and the
    // other levels are taken over one to one.
    EXPECT_EQ(s.inputGainDb, 30);
    EXPECT_TRUE(s.loudness);
    EXPECT_FALSE(s.surround);
    EXPECT_TRUE(s.effect3d);
    EXPECT_FALSE(s.toneBypass);
    EXPECT_TRUE(s.mute);
    EXPECT_FALSE(s.standby);
    // Standby comes from the second argument; the model is the same as before.
    EXPECT_TRUE(chain::settingsFromModel(data, true).standby);
}

// Without a processor the stored -20 must not reach the sound: all ten levels come out as 0 dB.
// The tone bypass is a switch without a range and is still passed on.
TEST(ChainModel, AParameterTheProcessorLacksLeavesTheSoundAlone)
{
    AudioData data{};
    data.processor = AudioProcessor::None;
    for (AudioParam& p : data.params) {
        p.value = -20;  // loaded from the store, but no range installed
    }
    data.bypass = true;
    const chain::Settings s = chain::settingsFromModel(data, false);
    for (float db : {s.volumeDb, s.bassDb, s.middleDb, s.trebleDb, s.frontRearDb, s.balanceDb, s.centerDb,
                     s.subwooferDb, s.preampDb, s.inputGainDb}) {
        EXPECT_EQ(db, 0);
    }
    EXPECT_TRUE(s.toneBypass);
}

}  // namespace
