/*
 * Holds the tuner's settings and status and passes changes on to optional chip hooks. tunerInit
 * loads the stored parameters, sets the band limits and step, and gives the test chip its seek and
 * poll functions. Setters record the new value first, then call the hook if there is one.
 * tunerNext chooses between grid steps, stored stations and seeking by mode.
 */
#include "models/tuner.h"

#include "core/params.h"
#include "models/stations.h"

namespace {

TunerState tuner;

constexpr uint16_t BandMin = 8700;
constexpr uint16_t BandMax = 10800;
constexpr uint8_t DefaultStep = 10;

// The cast restores the sign of a 16-bit value: 0xFFFF reads as -1.
int32_t readSigned(uint16_t id) { return static_cast<int16_t>(paramRead(id)); }

}  // namespace

void tunerReset() { tuner = TunerState{}; }

void tunerInit()
{
    tuner = TunerState{};
    TunerSettings& s = tuner.settings;

    s.chip = readSigned(ParamId::TunerChip);
    s.band = readSigned(ParamId::TunerBand);
    s.stepSetting = readSigned(ParamId::TunerStep);
    s.deemphasis = readSigned(ParamId::TunerDeemphasis);
    s.mode = readSigned(ParamId::TunerMode);
    s.forceMono = paramRead(ParamId::TunerForceMono) != 0;
    s.rds = paramRead(ParamId::TunerRds) != 0;
    s.bassBoost = paramRead(ParamId::TunerBassBoost) != 0;
    // The mask keeps the volume within 0..15.
    s.volume = paramRead(ParamId::TunerVolume) & 0x0F;
    // Clamped into the band only when the chip is tuned on wake.
    s.freq = paramRead(ParamId::TunerFreq);
    tuner.status.freq = s.freq;

    s.freqMax = BandMax;
    s.freqMin = BandMin;
    s.stepSize = DefaultStep;

    if (s.chip == TunerChip::Test) {
        tuner.hooks.seek = tunerStep;
        tuner.hooks.poll = testTunerPoll;
    }
}

void tunerSave()
{
    const TunerSettings& s = tuner.settings;
    paramWrite(ParamId::TunerForceMono, s.forceMono);
    paramWrite(ParamId::TunerRds, s.rds);
    paramWrite(ParamId::TunerBassBoost, s.bassBoost);
    // The frequency saved is the one in status, not the one in settings.
    paramWrite(ParamId::TunerFreq, tuner.status.freq);
}

void tunerInitChip()
{
    if (tuner.hooks.init)
        tuner.hooks.init(tuner.settings, tuner.status);
}

void tunerSetPower(bool on)
{
    // Settings are saved before the chip's hook switches the power off.
    if (!on)
        tunerSave();
    if (tuner.hooks.setPower)
        tuner.hooks.setPower(on);
}

void tunerSetMute(bool on)
{
    tuner.settings.mute = on;
    if (tuner.hooks.setMute)
        tuner.hooks.setMute(on);
}

void tunerSetVolume(int8_t volume)
{
    tuner.settings.volume = static_cast<uint8_t>(volume);
    if (tuner.hooks.setVolume)
        tuner.hooks.setVolume(volume);
}

void tunerSetFreq(uint16_t freq)
{
    const TunerSettings& s = tuner.settings;
    if (freq < s.freqMin)
        freq = s.freqMin;
    if (freq > s.freqMax)
        freq = s.freqMax;
    // Both copies are set: testTunerPoll copies settings.freq over status.freq, so a stale setting
    // would undo the change.
    tuner.settings.freq = freq;
    tuner.status.freq = freq;
    if (tuner.hooks.setFreq)
        tuner.hooks.setFreq(freq);
}

// Wraps only from the exact band limit; tunerSetFreq clamps other overshoots. From 10795 a step of
// 10 gives 10805, held to 10800, and the next step up goes to 8700.
void tunerStep(int8_t direction)
{
    const TunerSettings& s = tuner.settings;
    const uint16_t cur = tuner.status.freq;
    uint16_t next;
    if (direction > 0)
        next = cur == s.freqMax ? s.freqMin : static_cast<uint16_t>(cur + s.stepSize);
    else
        next = cur == s.freqMin ? s.freqMax : static_cast<uint16_t>(cur - s.stepSize);
    tunerSetFreq(next);
}

void tunerNext(int8_t direction)
{
    switch (tuner.settings.mode) {
    case TunerMode::Grid:
        tunerStep(direction);
        break;
    case TunerMode::Stations:
        // With no stations stored, this mode steps along the grid instead.
        if (stationCount() > 0)
            stationStep(direction);
        else
            tunerStep(direction);
        break;
    case TunerMode::Scan:
        tunerSeek(direction);
        break;
    default:
        break;
    }
}

void tunerSeek(int8_t direction)
{
    if (tuner.hooks.seek)
        tuner.hooks.seek(direction);
}

void tunerPoll()
{
    if (tuner.hooks.poll)
        tuner.hooks.poll();
}

void testTunerPoll()
{
    TunerSettings& s = tuner.settings;
    tuner.status.freq = s.freq;
    tuner.status.signal = 10;
    // A changed stepSetting reaches tunerStep only through this poll; values other than 0 and 2
    // give the default step of 10.
    switch (s.stepSetting) {
    case 0:
        s.stepSize = 5;
        break;
    case 2:
        s.stepSize = 20;
        break;
    default:
        s.stepSize = 10;
        break;
    }
}

void tunerSetBassBoost(bool on)
{
    tuner.settings.bassBoost = on;
    if (tuner.hooks.setBassBoost)
        tuner.hooks.setBassBoost(on);
}

void tunerSetForceMono(bool on)
{
    tuner.settings.forceMono = on;
    if (tuner.hooks.setForceMono)
        tuner.hooks.setForceMono(on);
}

void tunerSetRds(bool on)
{
    tuner.settings.rds = on;
    if (tuner.hooks.setRds)
        tuner.hooks.setRds(on);
}

TunerState& tunerState() { return tuner; }
