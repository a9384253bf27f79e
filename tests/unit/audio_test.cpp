/*
 * Follows the audio model from stored settings through waking, changes and stand-by. A test seeds
 * the fake store, loads it with audioInit or wake(), calls the setters and then looks at three
 * places: the model in audioState().data, the hook calls in hookLog, and the store with its log of
 * writes. The recorder goes in after the init calls and just before the call under test, so the
 * log holds what that call sends and nothing earlier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params.h"
#include "models/audio.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {

// File-wide because the hooks below are plain functions with no object to hold a log.
// installRecorder empties it, so entries last from one install to the next.
std::vector<std::string> hookLog;

void logParam(uint8_t index, int value) { hookLog.push_back("param " + std::to_string(index) + "=" + std::to_string(value)); }
void logInput(uint8_t input) { hookLog.push_back("input " + std::to_string(input)); }
void logMute(bool on) { hookLog.push_back(std::string("mute ") + (on ? "1" : "0")); }
void logLoudness(bool on) { hookLog.push_back(std::string("loudness ") + (on ? "1" : "0")); }
void logSurround(bool on) { hookLog.push_back(std::string("surround ") + (on ? "1" : "0")); }
void logEffect3d(bool on) { hookLog.push_back(std::string("3d ") + (on ? "1" : "0")); }
void logBypass(bool on) { hookLog.push_back(std::string("bypass ") + (on ? "1" : "0")); }
void logPower(bool on) { hookLog.push_back(std::string("power ") + (on ? "1" : "0")); }

// Puts the logging functions in place of the processor's own setters and empties the log. Hooks
// not named here, such as init, keep what they had.
void installRecorder()
{
    AudioProcessorHooks& h = audioState().hooks;
    h.setParam = logParam;
    h.setInput = logInput;
    h.setMute = logMute;
    h.setLoudness = logLoudness;
    h.setSurround = logSurround;
    h.setEffect3d = logEffect3d;
    h.setBypass = logBypass;
    h.setPower = logPower;
    hookLog.clear();
}

// Leave stand-by and wake the way the dispatcher does.
void wake()
{
    // The order matters: audioInit loads the raw stored values and leaves the ranges null, and a
    // value outside its range is clamped only by the last step, audioSetPower.
    audioInit();
    audioInitProcessor();
    audioSetPower(true);
}

// A reference to the live model, so an expectation after a call sees the new state; a test that
// needs the old state must copy it.
AudioData& data() { return audioState().data; }

}  // namespace

using Audio = PowerOnTest;

TEST_F(Audio, InitLoadsStoredValues)
{
    fake::reset();
    fake::store()[ParamId::AudioProc] = 0xFFFF;
    // The low byte is zero, so this reads as true only when the whole 16-bit word is tested.
    fake::store()[ParamId::Surround] = 0x0100;
    // Negative values are kept as 16-bit two's complement: 0xFFFE is -2, and 0xFFFF above is -1.
    fake::store()[ParamId::Bass] = 0xFFFE;
    fake::store()[ParamId::Preamp] = 0x01D8;  // low 8 bits: -40
    fake::store()[ParamId::InputGain0 + 2] = 0xFFFD;
    fake::store()[ParamId::InputKind0 + 3] = 12;
    fake::store()[ParamId::AudioInput] = 2;

    audioInit();
    EXPECT_EQ(data().processor, -1);
    EXPECT_FALSE(data().loudness);
    EXPECT_TRUE(data().surround);
    EXPECT_EQ(data().params[AudioParamIndex::Bass].value, -2);
    EXPECT_EQ(data().params[AudioParamIndex::Preamp].value, -40);
    EXPECT_EQ(data().inputGain[2], -3);
    // Gain takes its value from the selected input, here slot 2 with -3.
    EXPECT_EQ(data().params[AudioParamIndex::Gain].value, -3);
    EXPECT_EQ(data().inputKind[3], 12);
    // Nothing was stored for slot 7, and its kind then defaults to the slot's own number.
    EXPECT_EQ(data().inputKind[7], 7);
    EXPECT_EQ(data().currentInput, 2);
    EXPECT_EQ(data().inputCount, 0);
    // Loading attaches no driver: the init hook and the ranges are still null at this point.
    EXPECT_EQ(audioState().hooks.init, nullptr);
    for (const AudioParam& p : data().params)
        EXPECT_EQ(p.range, nullptr);
}

TEST_F(Audio, StoredInputOutsideTheSlotsSelectsInputZero)
{
    // Slots run from 0 to 7, so 7 is kept while 8, 9 and 0xFF give input 0. Only the low byte
    // counts: 0x0103 selects 3.
    struct Case { uint16_t stored; uint8_t input; } cases[] = {
        {9, 0}, {8, 0}, {0xFF, 0}, {7, 7}, {0x0103, 3},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::store()[ParamId::AudioInput] = c.stored;
        // Slots 0 and 3 hold different gains, so a Gain taken from the wrong slot shows up below.
        fake::store()[ParamId::InputGain0] = 4;
        fake::store()[ParamId::InputGain0 + 3] = 9;
        fake::store()[ParamId::InputKind0] = 6;
        audioInit();
        EXPECT_EQ(data().currentInput, c.input) << "stored " << c.stored;
        EXPECT_EQ(data().params[AudioParamIndex::Gain].value, data().inputGain[c.input]) << "stored " << c.stored;
        EXPECT_EQ(audioCurrentInputKind(), data().inputKind[c.input]) << "stored " << c.stored;
    }
}

TEST_F(Audio, ProcessorsWithoutDriverChangeNothing)
{
    for (int32_t processor : std::vector<int32_t>{AudioProcessor::None, AudioProcessor::TDA7439, AudioProcessor::TDA7418, 6, -1}) {
        fake::reset();
        fake::store()[ParamId::AudioProc] = static_cast<uint16_t>(processor);
        fake::store()[ParamId::Volume] = static_cast<uint16_t>(-30);
        fake::store()[ParamId::Bass] = 20;
        fake::store()[ParamId::AudioInput] = 2;
        fake::store()[ParamId::InputGain0 + 2] = 5;
        wake();
        // Input 2 was stored, and audioInit accepts that number, so the fall to 0 comes from the
        // later steps of waking.
        EXPECT_EQ(data().currentInput, 0) << processor;

        // Every parameter gets one step and one set. Bass must still be 20 afterwards: a step that
        // took effect would give 19, a set 3, and a clamp something smaller.
        for (uint8_t i = 0; i < AudioParamIndex::Count; ++i) {
            audioChangeParam(i, -1);
            audioSetParam(i, 3);
        }
        audioSetInput(3);
        EXPECT_EQ(data().currentInput, 0) << processor;
        EXPECT_EQ(data().params[AudioParamIndex::Volume].value, -30) << processor;
        EXPECT_EQ(data().params[AudioParamIndex::Bass].value, 20) << processor;

        fake::writes().clear();
        audioSetPower(false);
        // Stand-by must leave the stored settings as they were, the processor number included; -1
        // is compared as the word 0xFFFF.
        EXPECT_EQ(fake::store()[ParamId::Volume], static_cast<uint16_t>(-30)) << processor;
        EXPECT_EQ(fake::store()[ParamId::Bass], 20) << processor;
        EXPECT_EQ(fake::store()[ParamId::InputGain0 + 2], 5) << processor;
        EXPECT_EQ(fake::store()[ParamId::AudioProc], static_cast<uint16_t>(processor)) << processor;
    }
}

TEST_F(Audio, TestProcessorInstallsSharedRanges)
{
    // An empty store selects processor 5, as the stand-by test further down reads back. It is the
    // one with ranges and four inputs that the remaining tests rely on.
    fake::reset();
    wake();
    const AudioParam* p = data().params;
    EXPECT_EQ(data().inputCount, 4);
    // These compare pointers, not contents: related parameters point at one range object, so a
    // change to that object reaches all of them.
    EXPECT_EQ(p[AudioParamIndex::Bass].range, p[AudioParamIndex::Middle].range);
    EXPECT_EQ(p[AudioParamIndex::Bass].range, p[AudioParamIndex::Treble].range);
    EXPECT_EQ(p[AudioParamIndex::FrontRear].range, p[AudioParamIndex::Balance].range);
    EXPECT_EQ(p[AudioParamIndex::Center].range, p[AudioParamIndex::Subwoofer].range);
    EXPECT_NE(p[AudioParamIndex::Volume].range, p[AudioParamIndex::Preamp].range);

    // Six rows are enough for ten parameters, because three of the ranges are shared by two or
    // three parameters each.
    struct Case { uint8_t index; int8_t min, max; uint8_t step; } cases[] = {
        {0, -79, 0, 8}, {1, -7, 7, 16}, {4, -7, 7, 8}, {6, -15, 0, 8}, {8, -47, 0, 8}, {9, 0, 15, 16},
    };
    for (const Case& c : cases) {
        // ASSERT rather than EXPECT, since the lines after it dereference the pointer.
        ASSERT_NE(p[c.index].range, nullptr) << int(c.index);
        EXPECT_EQ(p[c.index].range->min, c.min) << int(c.index);
        EXPECT_EQ(p[c.index].range->max, c.max) << int(c.index);
        EXPECT_EQ(p[c.index].range->step, c.step) << int(c.index);
    }
}

TEST_F(Audio, SetParamClampsToTheTestRanges)
{
    // Values lie just past a limit, such as Gain 16 and -1, or at the ends of a signed byte, such
    // as Volume -128 and Balance 127. Middle 3 is in range and must come through unchanged.
    struct Case { uint8_t index; int8_t value; int8_t expected; } cases[] = {
        {AudioParamIndex::Bass, 20, 7},       {AudioParamIndex::Treble, -8, -7},
        {AudioParamIndex::Preamp, -100, -47}, {AudioParamIndex::Volume, -128, -79},
        {AudioParamIndex::Volume, 1, 0},      {AudioParamIndex::Center, 5, 0},
        {AudioParamIndex::Balance, 127, 7},   {AudioParamIndex::Middle, 3, 3},
        {AudioParamIndex::Gain, 16, 15},      {AudioParamIndex::Gain, -1, 0},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::store()[ParamId::AudioInput] = 2;
        wake();
        installRecorder();
        audioSetParam(c.index, c.value);
        EXPECT_EQ(data().params[c.index].value, c.expected) << int(c.index) << " " << int(c.value);
        // Exactly one hook call is expected, and it carries the clamped value: Bass 20 is sent as
        // 7.
        std::vector<std::string> expected = {"param " + std::to_string(c.index) + "=" + std::to_string(c.expected)};
        EXPECT_EQ(hookLog, expected);
        // Gain belongs to the selected input, so slot 2 must follow the change while slot 0 keeps
        // its 0.
        if (c.index == AudioParamIndex::Gain) {
            EXPECT_EQ(data().inputGain[2], c.expected);
            EXPECT_EQ(data().inputGain[0], 0);
        }
    }
}

TEST_F(Audio, IndexAboveNineIsIgnored)
{
    fake::reset();
    wake();
    installRecorder();
    // A copy, because data() refers to the live model and would follow any change.
    AudioData before = data();
    audioSetParam(10, 3);
    audioChangeParam(10, 1);
    audioChangeParam(255, -1);
    EXPECT_TRUE(hookLog.empty());
    for (int i = 0; i < AudioParamIndex::Count; ++i)
        EXPECT_EQ(data().params[i].value, before.params[i].value);
}

TEST_F(Audio, VolumeStepsDownToItsMinimumAndStops)
{
    fake::reset();
    fake::store()[ParamId::Volume] = static_cast<uint16_t>(-75);
    wake();
    // From -75 four steps reach the minimum of -79, and the other six must do nothing.
    for (int i = 0; i < 10; ++i)
        audioChangeParam(AudioParamIndex::Volume, -1);
    EXPECT_EQ(data().params[AudioParamIndex::Volume].value, -79);
    // One step up gives -78 at once, which shows that the surplus steps down were not counted.
    audioChangeParam(AudioParamIndex::Volume, +1);
    EXPECT_EQ(data().params[AudioParamIndex::Volume].value, -78);
}

TEST_F(Audio, GainChangeIsStoredAsTheInputsGain)
{
    fake::reset();
    fake::store()[ParamId::AudioInput] = 1;
    fake::store()[ParamId::InputGain0 + 1] = 14;
    wake();
    // 14 + 1 is the maximum of 15, so the second step has to stop there. The result also lands in
    // slot 1's gain, which is what stand-by writes.
    audioChangeParam(AudioParamIndex::Gain, +1);
    audioChangeParam(AudioParamIndex::Gain, +1);
    EXPECT_EQ(data().params[AudioParamIndex::Gain].value, 15);
    EXPECT_EQ(data().inputGain[1], 15);
    audioSetPower(false);
    EXPECT_EQ(fake::store()[ParamId::InputGain0 + 1], 15);
}

TEST_F(Audio, OutOfRangeStoredVolumeIsClampedOnlyOnWake)
{
    fake::reset();
    fake::store()[ParamId::Volume] = 5;
    // 5 lies above Volume's maximum of 0, yet both init calls leave it alone; it becomes 0 only
    // with the power-on below.
    audioInit();
    EXPECT_EQ(data().params[AudioParamIndex::Volume].value, 5);
    audioInitProcessor();
    EXPECT_EQ(data().params[AudioParamIndex::Volume].value, 5);
    audioSetPower(true);
    EXPECT_EQ(data().params[AudioParamIndex::Volume].value, 0);
}

TEST_F(Audio, SelectingAnInput)
{
    // The processor has four inputs, so 4 and 200 select input 0 and its gain of 2, although slot
    // 4 has a stored gain of 9.
    struct Case { uint8_t input; uint8_t selected; int8_t gain; } cases[] = {
        {3, 3, 6}, {4, 0, 2}, {200, 0, 2}, {1, 1, 15},  // input 1 stores 20: clamped
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::store()[ParamId::InputGain0] = 2;
        fake::store()[ParamId::InputGain0 + 1] = 20;
        fake::store()[ParamId::InputGain0 + 3] = 6;
        fake::store()[ParamId::InputGain0 + 4] = 9;
        fake::store()[ParamId::AudioInput] = 2;
        wake();
        installRecorder();
        audioSetInput(c.input);
        EXPECT_EQ(data().currentInput, c.selected) << int(c.input);
        EXPECT_EQ(data().params[AudioParamIndex::Gain].value, c.gain) << int(c.input);
        // The clamped gain also replaces the slot's own: for input 1 the 20 becomes 15 here too.
        EXPECT_EQ(data().inputGain[c.selected], c.gain) << int(c.input);
        // The input must be switched before its gain, parameter 9, is sent.
        std::vector<std::string> expected = {"input " + std::to_string(c.selected),
                                             "param 9=" + std::to_string(c.gain)};
        EXPECT_EQ(hookLog, expected) << int(c.input);
    }
}

TEST_F(Audio, StandbyMutesThenSavesInOrder)
{
    fake::reset();
    fake::store()[ParamId::AudioInput] = 3;
    fake::store()[ParamId::Effect3d] = 7;
    wake();
    audioSetParam(AudioParamIndex::Bass, -3);
    installRecorder();
    // Drops earlier writes, so that the ids collected below are those of stand-by alone.
    fake::writes().clear();
    audioSetPower(false);

    std::vector<uint16_t> ids;
    for (const auto& w : fake::writes())
        ids.push_back(w.first);
    // The ids come in three runs: 1 to 6, then 32 to 40, then 24 to 31. The last two are not in
    // numerical order, and a change of order fails here even though the store would end up the
    // same.
    std::vector<uint16_t> expected = {1, 2, 3, 4, 5, 6};
    for (uint16_t id = 32; id <= 40; ++id) expected.push_back(id);
    for (uint16_t id = 24; id <= 31; ++id) expected.push_back(id);
    EXPECT_EQ(ids, expected);

    EXPECT_EQ(fake::store()[ParamId::AudioProc], 5);
    EXPECT_EQ(fake::store()[ParamId::AudioInput], 3);
    // The stored 7 was loaded as a flag, so it is written back as plain 1.
    EXPECT_EQ(fake::store()[ParamId::Effect3d], 1);
    EXPECT_EQ(fake::store()[ParamId::Bass], 0xFFFD);
    EXPECT_TRUE(data().mute);
    // Mute has to reach the processor before the power goes off, and the mute flag stays set until
    // the next wake.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"mute 1", "power 0"}));
}

TEST_F(Audio, WakeClearsMuteAndResendsEverything)
{
    fake::reset();
    fake::store()[ParamId::AudioInput] = 1;
    fake::store()[ParamId::InputGain0 + 1] = 4;
    fake::store()[ParamId::Loudness] = 1;
    fake::store()[ParamId::Bass] = 9;
    audioInit();
    audioInitProcessor();
    // Muted before the recorder goes in, so waking has something to clear and this call stays out
    // of the log.
    audioSetMute(true);
    installRecorder();
    audioSetPower(true);

    EXPECT_FALSE(data().mute);
    // Gain is sent twice, as parameter 9: once right after the input is selected and again in the
    // run over all ten parameters. Bass was stored as 9 and goes out clamped to 7. Power comes
    // last, when everything else has been sent.
    std::vector<std::string> expected = {
        "mute 0",       "input 1",      "param 9=4",    "loudness 1",   "surround 0",   "3d 0",
        "bypass 0",     "param 0=0",    "param 1=7",    "param 2=0",    "param 3=0",    "param 4=0",
        "param 5=0",    "param 6=0",    "param 7=0",    "param 8=0",    "param 9=4",    "power 1",
    };
    EXPECT_EQ(hookLog, expected);
    // Waking only reads the store; even the clamped Bass is not written back at this point.
    EXPECT_TRUE(fake::writes().empty());
}

TEST_F(Audio, FeatureSettersStoreAndCallTheirHook)
{
    fake::reset();
    // Only the model is loaded here, with no processor set up and no power, so the setters are
    // seen to update the flags and call the hooks by themselves.
    audioInit();
    installRecorder();
    audioSetLoudness(true);
    audioSetSurround(true);
    audioSetEffect3d(true);
    audioSetBypass(true);
    audioSetBypass(false);
    EXPECT_TRUE(data().loudness);
    EXPECT_TRUE(data().surround);
    EXPECT_TRUE(data().effect3d);
    EXPECT_FALSE(data().bypass);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"loudness 1", "surround 1", "3d 1", "bypass 1", "bypass 0"}));
}
