/*
 * Holds the audio settings in one shared state and passes changes on to the processor through
 * optional hooks; a null hook is skipped. audioInit() loads the stored values, and
 * audioInitProcessor() then lets the processor supply its input count and ranges. Until a
 * parameter has a range, audioSetParam() ignores it. Power on sends the whole state to the
 * processor again, and power off saves it.
 */
#include "models/audio.h"

#include "core/hwhooks.h"
#include "core/params.h"

namespace {

AudioState audio;

// The test processor's ranges; parameters of one kind share a record.
const ParamRange testVolume = {-79, 0, 8};
// A step of 16 eighths is 2 dB per unit, so -7 to 7 covers -14 to +14 dB.
const ParamRange testTone = {-7, 7, 16};
const ParamRange testBalance = {-7, 7, 8};
const ParamRange testCenter = {-15, 0, 8};
const ParamRange testPreamp = {-47, 0, 8};
const ParamRange testGain = {0, 15, 16};

// Indexed by AudioParamIndex, so the order matters; the assertion below checks only the count.
const ParamRange* const testRanges[] = {
    &testVolume,  &testTone,   &testTone,   &testTone,   &testBalance,
    &testBalance, &testCenter, &testCenter, &testPreamp, &testGain,
};
static_assert(sizeof(testRanges) / sizeof(testRanges[0]) == AudioParamIndex::Count, "a range for every parameter");

// Guards the arrays that have one entry per input: 7 stays 7, while 8 or 255 becomes 0.
uint8_t validInput(uint8_t input) { return input < AudioInputSlots ? input : 0; }

}  // namespace

void audioReset() { audio = AudioState{}; }

void audioInit()
{
    audio = AudioState{};
    AudioData& d = audio.data;

    d.processor = static_cast<int16_t>(paramRead(ParamId::AudioProc));
    d.loudness = paramRead(ParamId::Loudness) != 0;
    d.surround = paramRead(ParamId::Surround) != 0;
    d.effect3d = paramRead(ParamId::Effect3d) != 0;
    d.bypass = paramRead(ParamId::ToneBypass) != 0;
    // A stored input past the eight slots selects input 0.
    d.currentInput = validInput(static_cast<uint8_t>(paramRead(ParamId::AudioInput)));
    // Relies on the parameter ids following Volume in AudioParamIndex order. The values are taken
    // as stored and are not clamped here, since no ranges are known yet.
    for (int i = 0; i < AudioParamIndex::Gain; ++i)
        d.params[i].value = static_cast<int8_t>(paramRead(static_cast<uint16_t>(ParamId::Volume + i)));
    for (int i = 0; i < AudioInputSlots; ++i)
        d.inputGain[i] = static_cast<int8_t>(paramRead(static_cast<uint16_t>(ParamId::InputGain0 + i)));
    for (int i = 0; i < AudioInputSlots; ++i)
        d.inputKind[i] = static_cast<uint8_t>(paramRead(static_cast<uint16_t>(ParamId::InputKind0 + i)));

    // Gain has no stored value of its own but mirrors the current input's, so this waits until
    // both the input and the gains are loaded.
    d.params[AudioParamIndex::Gain].value = d.inputGain[d.currentInput];

    if (d.processor == AudioProcessor::Test)
        audio.hooks.init = testProcessorInit;
}

void audioSave()
{
    const AudioData& d = audio.data;
    paramWrite(ParamId::AudioProc, static_cast<uint16_t>(d.processor));
    paramWrite(ParamId::AudioInput, d.currentInput);
    paramWrite(ParamId::Loudness, d.loudness);
    paramWrite(ParamId::Surround, d.surround);
    paramWrite(ParamId::Effect3d, d.effect3d);
    paramWrite(ParamId::ToneBypass, d.bypass);
    // A negative value is stored sign-extended: -20 becomes 0xFFEC, and the int8_t cast in
    // audioInit() turns it back into -20. Gain is left out because the loop below saves it for
    // each input.
    for (int i = 0; i < AudioParamIndex::Gain; ++i)
        paramWrite(static_cast<uint16_t>(ParamId::Volume + i), static_cast<uint16_t>(d.params[i].value));
    for (int i = 0; i < AudioInputSlots; ++i)
        paramWrite(static_cast<uint16_t>(ParamId::InputGain0 + i), static_cast<uint16_t>(d.inputGain[i]));
}

void audioInitProcessor()
{
    if (audio.hooks.init)
        audio.hooks.init(audio.data);
}

void testProcessorInit(AudioData& data)
{
    // Inputs 0 to 3 can be selected; audioSetInput() turns a higher number into 0.
    data.inputCount = 4;
    for (int i = 0; i < AudioParamIndex::Count; ++i)
        data.params[i].range = testRanges[i];
}

void audioSetParam(uint8_t index, int8_t value)
{
    if (index >= AudioParamIndex::Count)
        return;
    AudioParam& param = audio.data.params[index];
    // Without a range the call changes nothing, not even the stored value.
    if (!param.range)
        return;

    // With the test processor's volume range, -100 becomes -79 and 5 becomes 0.
    if (value < param.range->min)
        value = param.range->min;
    if (value > param.range->max)
        value = param.range->max;
    param.value = value;
    // Kept with the input as well, so that coming back to this input restores its gain.
    if (index == AudioParamIndex::Gain)
        audio.data.inputGain[validInput(audio.data.currentInput)] = value;

    // Called even when the value is unchanged; audioSetPower() depends on that to send everything
    // again.
    if (audio.hooks.setParam)
        audio.hooks.setParam(index, value);
}

void audioChangeParam(uint8_t index, int8_t delta)
{
    // Checked here too, because the old value is read before audioSetParam() can test the index.
    if (index >= AudioParamIndex::Count)
        return;
    audioSetParam(index, static_cast<int8_t>(audio.data.params[index].value + delta));
}

void audioSetInput(uint8_t input)
{
    AudioData& d = audio.data;
    // Before the processor has set inputCount it is 0, so any number ends up as input 0.
    if (input >= d.inputCount || input >= AudioInputSlots)
        input = 0;

    // Must be set before the audioSetParam() call below, which stores the gain under the current
    // input. That call also clamps the gain and sends it.
    d.currentInput = input;
    d.params[AudioParamIndex::Gain].value = d.inputGain[input];
    if (audio.hooks.setInput)
        audio.hooks.setInput(input);

    audioSetParam(AudioParamIndex::Gain, d.inputGain[input]);
}

void audioSetMute(bool on)
{
    audio.data.mute = on;
    muteOutput(on ? 0 : 1);
    if (audio.hooks.setMute)
        audio.hooks.setMute(on);
}

void audioSetPower(bool on)
{
    AudioData& d = audio.data;
    // Mute follows the power, so a mute chosen earlier does not outlast the next power on.
    audioSetMute(!on);

    if (on) {
        audioSetInput(d.currentInput);
        if (audio.hooks.setLoudness)
            audio.hooks.setLoudness(d.loudness);
        if (audio.hooks.setSurround)
            audio.hooks.setSurround(d.surround);
        if (audio.hooks.setEffect3d)
            audio.hooks.setEffect3d(d.effect3d);
        if (audio.hooks.setBypass)
            audio.hooks.setBypass(d.bypass);
        // Going through audioSetParam() also clamps what came from the parameter store: a stored
        // volume of 20 becomes 0 on the test processor.
        for (uint8_t i = 0; i < AudioParamIndex::Count; ++i)
            audioSetParam(i, d.params[i].value);
    } else {
        // The setters leave the parameter store alone; their changes are written here in one go.
        audioSave();
    }

    if (audio.hooks.setPower)
        audio.hooks.setPower(on);
}

void audioSetLoudness(bool on)
{
    audio.data.loudness = on;
    if (audio.hooks.setLoudness)
        audio.hooks.setLoudness(on);
}

void audioSetSurround(bool on)
{
    audio.data.surround = on;
    if (audio.hooks.setSurround)
        audio.hooks.setSurround(on);
}

void audioSetEffect3d(bool on)
{
    audio.data.effect3d = on;
    if (audio.hooks.setEffect3d)
        audio.hooks.setEffect3d(on);
}

void audioSetBypass(bool on)
{
    audio.data.bypass = on;
    if (audio.hooks.setBypass)
        audio.hooks.setBypass(on);
}

AudioState& audioState() { return audio; }

uint8_t audioCurrentInputKind() { return audio.data.inputKind[validInput(audio.data.currentInput)]; }
