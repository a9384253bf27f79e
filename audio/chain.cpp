// The processor chain: filter designs, the ramps and the per-frame work.
#include "audio/chain.h"

#include <algorithm>
#include <cmath>
#include <complex>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace chain {

namespace {

// Turns Settings into gliding gains and filter coefficients, then runs stereo frames through them.
// aimAll sets ramp targets, process cuts the caller's buffer on a fixed block grid, updateStages
// prepares the coefficient slopes at each grid start, and processBlock computes the samples.
// Channel gains step once a frame, filter gains once a block. Processor does no locking, so set
// and process must not overlap; SettingsMailbox is the piece that carries Settings between
// threads.
constexpr double Pi = 3.14159265358979323846;
// Q of the two sections of a 4th-order Butterworth low pass.
constexpr double ButterworthQ1 = 0.5411961001461970;
// A second-order low pass has a gain equal to its Q at the corner, and the two Qs multiply to
// 0.7071, so the cascade is 3 dB down there.
constexpr double ButterworthQ2 = 1.3065629648763766;

// The raised-cosine glide from 0 to 1, one entry a frame.
struct RampCurve {
    // The extra entry makes index RampFrames valid: at[0] is 0, at[480] is 0.5 and at[960] is 1.
    double at[RampFrames + 1];
    RampCurve()
    {
        for (int i = 0; i <= RampFrames; ++i) {
            at[i] = (1.0 - std::cos(Pi * i / RampFrames)) / 2.0;
        }
    }
    double operator[](int i) const { return at[i]; }
};
const RampCurve rampCurve;

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

Coeffs normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    Coeffs c;
    c.b0 = b0 / a0;
    c.b1 = b1 / a0;
    c.b2 = b2 / a0;
    c.a1 = a1 / a0;
    c.a2 = a2 / a0;
    return c;
}

// Filter state that decays towards zero would turn into denormals, which
// cost a hundred times more per operation; flush them while the chain runs.
class FlushDenormals {
public:
#if defined(__SSE2__)
    // The previous control word is kept and put back by the destructor, so the caller's
    // floating-point mode survives process(). Without SSE2 the class is empty and changes nothing.
    FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }  // FTZ | DAZ
    ~FlushDenormals() { _mm_setcsr(saved); }

private:
    unsigned saved;
#endif
};

}  // namespace

// -20 dB gives a lift of 7.5 dB; anything below -40 dB stays at 15, and a volume above 0 dB gives
// 0.
double loudnessLiftDb(double volumeDb) { return std::clamp(-volumeDb * LoudnessSlope, 0.0, LoudnessMaxDb); }

// Evaluates the transfer function on the unit circle, where z1 stands for a delay of one sample.
double Coeffs::responseDb(double hz) const
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * Pi * hz / SampleRate);
    const std::complex<double> z2 = z1 * z1;
    return 20.0 * std::log10(std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2)));
}

Coeffs lowShelf(double hz, double q, double gainDb)
{
    // Divided by 40, not 20, because the shelf's gain at 0 Hz works out as a squared. At 0 dB a is
    // 1 and numerator and denominator coincide, so the section passes sound unchanged;
    // updateStages relies on this to start a filter.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * Pi * hz / SampleRate;
    const double cw = std::cos(w);
    const double k = 2.0 * std::sqrt(a) * std::sin(w) / (2.0 * q);
    return normalised(a * ((a + 1) - (a - 1) * cw + k), 2 * a * ((a - 1) - (a + 1) * cw),
                      a * ((a + 1) - (a - 1) * cw - k), (a + 1) + (a - 1) * cw + k, -2 * ((a - 1) + (a + 1) * cw),
                      (a + 1) + (a - 1) * cw - k);
}

Coeffs highShelf(double hz, double q, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * Pi * hz / SampleRate;
    const double cw = std::cos(w);
    const double k = 2.0 * std::sqrt(a) * std::sin(w) / (2.0 * q);
    // The low shelf with the signs of the cosine terms swapped: gain 1 at 0 Hz and a squared at
    // half the sample rate.
    return normalised(a * ((a + 1) + (a - 1) * cw + k), -2 * a * ((a - 1) + (a + 1) * cw),
                      a * ((a + 1) + (a - 1) * cw - k), (a + 1) - (a - 1) * cw + k, 2 * ((a - 1) - (a + 1) * cw),
                      (a + 1) - (a - 1) * cw - k);
}

Coeffs peaking(double hz, double q, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * Pi * hz / SampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    // The gain at the centre is (alpha * a) / (alpha / a), again a squared; cut and boost by the
    // same amount are exact inverses.
    return normalised(1 + alpha * a, -2 * cw, 1 - alpha * a, 1 + alpha / a, -2 * cw, 1 - alpha / a);
}

Coeffs lowPass(double hz, double q)
{
    const double w = 2.0 * Pi * hz / SampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    return normalised((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

Coeffs toneDesign(Tone tone, double gainDb)
{
    switch (tone) {
    case Tone::Bass:
        return lowShelf(BassHz, BassQ, gainDb);
    case Tone::Middle:
        return peaking(MiddleHz, MiddleQ, gainDb);
    case Tone::Treble:
    case Tone::Count:
        break;
    }
    return highShelf(TrebleHz, TrebleQ, gainDb);
}

Coeffs loudnessBassDesign(double liftDb) { return lowShelf(LoudnessBassHz, LoudnessQ, liftDb); }

Coeffs loudnessTrebleDesign(double liftDb) { return highShelf(LoudnessTrebleHz, LoudnessQ, liftDb / 2.0); }

void Processor::Ramp::aim(double to)
{
    // Repeating the same target must not restart the curve, or frequent set() calls would hold a
    // glide back.
    if (to == target) {
        return;
    }
    // Starting from the current value, not the old target, keeps a change made in mid-glide free
    // of a jump.
    start = value;
    target = to;
    position = 0;
}

void Processor::Ramp::jump(double to)
{
    value = start = target = to;
    position = RampFrames;
}

double Processor::Ramp::next()
{
    if (position < RampFrames) {
        ++position;
        // The last step copies the target instead of computing it, because later tests compare
        // ramp values with exactly 0.0 and 1.0.
        value = position == RampFrames ? target : start + (target - start) * rampCurve[position];
    }
    return value;
}

// Moves several frames at once for the filter gains: with 32 frames a call, the 960-frame glide
// takes 30 calls.
void Processor::Ramp::advance(int frames)
{
    if (position < RampFrames) {
        position = std::min(RampFrames, position + frames);
        value = position == RampFrames ? target : start + (target - start) * rampCurve[position];
    }
}

Processor::Processor(int outputChannels) : channels(outputChannels == MaxOutputChannels ? MaxOutputChannels : 2)
{
    // Designed before reset(), which clears these sections' state but keeps their coefficients.
    subFilter[0].c = lowPass(SubwooferHz, ButterworthQ1);
    subFilter[1].c = lowPass(SubwooferHz, ButterworthQ2);
    reset(Settings{});
}

void Processor::aimAll(const Settings& s)
{
    // Bypass aims the tone gains at 0 dB, so the filters glide to flat rather than being cut out.
    const double tone = s.toneBypass ? 0.0 : 1.0;
    stages[Bass].gainDb.aim(tone * s.bassDb);
    stages[Middle].gainDb.aim(tone * s.middleDb);
    stages[Treble].gainDb.aim(tone * s.trebleDb);
    const double lift = s.loudness ? loudnessLiftDb(s.volumeDb) : 0.0;
    stages[LoudBass].gainDb.aim(lift);
    stages[LoudTreble].gainDb.aim(lift);

    // Decibels add, so one power covers three controls: 10 - 20 - 4 = -14 dB, a factor of about
    // 0.2.
    const double common = dbToGain(s.inputGainDb + s.volumeDb + s.preampDb);
    // Balance only ever cuts: +6 takes the left down 6 dB and leaves the right at 1, -6 does the
    // opposite.
    gainLeft.aim(common * dbToGain(-std::max(0.0f, s.balanceDb)));
    gainRight.aim(common * dbToGain(std::min(0.0f, s.balanceDb)));
    side3d.aim(s.effect3d ? Effect3dSideGain : 1.0);
    surround.aim(s.surround ? SurroundMix : 0.0);
    front.aim(dbToGain(-std::max(0.0f, s.frontRearDb)));
    rear.aim(dbToGain(std::min(0.0f, s.frontRearDb)));
    center.aim(dbToGain(s.centerDb));
    sub.aim(dbToGain(s.subwooferDb));
    output.aim(s.mute || s.standby ? 0.0 : 1.0);
    if (channels == 2) {
        // Not heard in stereo: nothing to glide.
        for (Ramp* r : {&front, &rear, &center, &sub}) {
            // The stereo path of processBlock doesn't step these ramps, so left moving they would
            // keep ramping() true.
            r->jump(r->target);
        }
    }
}

void Processor::set(const Settings& settings) { aimAll(settings); }

void Processor::reset(const Settings& settings)
{
    aimAll(settings);
    // aimAll has just set the targets; jumping to them drops the glides it started.
    for (Ramp* r : {&gainLeft, &gainRight, &side3d, &surround, &front, &rear, &center, &sub, &output}) {
        r->jump(r->target);
    }
    for (int i = 0; i < StageCount; ++i) {
        Stage& stage = stages[i];
        stage.gainDb.jump(stage.gainDb.target);
        stage.section = Section{};
        stage.section.c = design(i, stage.gainDb.value);
        stage.active = stage.gainDb.value != 0.0;
        // Otherwise the next updateStages would copy an outdated stage.target over the fresh
        // coefficients.
        stage.gliding = false;
    }
    subFilter[0] = Section{subFilter[0].c, {}, {}};
    subFilter[1] = Section{subFilter[1].c, {}, {}};
    std::fill(std::begin(sideDelay), std::end(sideDelay), 0.0f);
    delayPos = 0;
    delayUsed = false;
    // Makes the next process() call begin with updateStages.
    blockPhase = 0;
}

bool Processor::ramping() const
{
    for (const Stage& s : stages) {
        if (s.gainDb.moving()) {
            return true;
        }
    }
    for (const Ramp* r : {&gainLeft, &gainRight, &side3d, &surround, &front, &rear, &center, &sub, &output}) {
        if (r->moving()) {
            return true;
        }
    }
    return false;
}

Coeffs Processor::design(int index, double gainDb) const
{
    switch (index) {
    case Bass:
        return toneDesign(Tone::Bass, gainDb);
    case Middle:
        return toneDesign(Tone::Middle, gainDb);
    case Treble:
        return toneDesign(Tone::Treble, gainDb);
    case LoudBass:
        return loudnessBassDesign(gainDb);
    default:
        return loudnessTrebleDesign(gainDb);
    }
}

void Processor::updateStages(int frames)
{
    for (int i = 0; i < StageCount; ++i) {
        Stage& stage = stages[i];
        Ramp& gain = stage.gainDb;
        if (stage.gliding) {
            // Lands on the exact design, removing the rounding left by a block of small additions.
            stage.section.c = stage.target;
            stage.gliding = false;
        }
        // Both ends count: a filter leaving flat still has value 0, and one returning to flat
        // already has target 0.
        const bool wanted = gain.value != 0.0 || gain.target != 0.0;
        if (!wanted) {
            // Flat: skipped, and it starts again from rest.
            stage.section = Section{};
            stage.active = false;
            continue;
        }
        if (!stage.active) {
            // The design at 0 dB passes sound unchanged, so the slope begins without a step in the
            // output.
            stage.section.c = design(i, 0.0);
            stage.active = true;
        }
        if (gain.moving()) {
            gain.advance(frames);
            // The gain is advanced first, so this is the design for the end of the block; delta
            // spreads the difference evenly over its frames.
            stage.target = design(i, gain.value);
            const Coeffs& c = stage.section.c;
            const Coeffs& t = stage.target;
            stage.delta = Coeffs{(t.b0 - c.b0) / frames, (t.b1 - c.b1) / frames, (t.b2 - c.b2) / frames,
                                 (t.a1 - c.a1) / frames, (t.a2 - c.a2) / frames};
            stage.gliding = true;
        }
    }
}

void Processor::process(const float* in, float* out, int frames)
{
    FlushDenormals flush;
    while (frames > 0) {
        // Coefficients change on a fixed grid of frames, so the output does
        // not depend on how the caller cuts the sound into blocks.
        if (blockPhase == 0) {
            updateStages(BlockFrames);
        }
        // Never crosses a grid line. From phase 0, a call with 100 frames runs 32, 32, 32 and 4,
        // and the next call starts with up to 28.
        const int n = std::min(frames, BlockFrames - blockPhase);
        processBlock(in, out, n);
        blockPhase = (blockPhase + n) % BlockFrames;
        in += n * InputChannels;
        out += n * channels;
        frames -= n;
    }
}

void Processor::processBlock(const float* in, float* out, int frames)
{
    // Collected in index order, which is the processing order. The list holds for the whole call
    // because only updateStages and reset change the flags.
    Stage* active[StageCount];
    int activeCount = 0;
    for (Stage& s : stages) {
        if (s.active) {
            active[activeCount++] = &s;
        }
    }
    // Decided once per call. Skipping the neutral case matters for exactness, since splitting into
    // mid and side and adding them again can round.
    const bool widening = side3d.moving() || surround.moving() || side3d.value != 1.0 || surround.value != 0.0;

    for (int i = 0; i < frames; ++i) {
        // Both inputs are read before any output of the frame is written, which lets stereo run in
        // place. Six channels would overwrite input not yet read, so they need a separate buffer.
        double x[InputChannels] = {in[0] * gainLeft.next(), in[1] * gainRight.next()};
        in += InputChannels;
        for (int k = 0; k < activeCount; ++k) {
            Stage& stage = *active[k];
            Section& f = stage.section;
            if (stage.gliding) {
                f.c.b0 += stage.delta.b0;
                f.c.b1 += stage.delta.b1;
                f.c.b2 += stage.delta.b2;
                f.c.a1 += stage.delta.a1;
                f.c.a2 += stage.delta.a2;
            }
            for (int ch = 0; ch < InputChannels; ++ch) {
                // Transposed direct form II.
                const double y = f.c.b0 * x[ch] + f.s1[ch];
                // Uses the old s2, so it must come before the line that updates s2.
                f.s1[ch] = f.c.b1 * x[ch] - f.c.a1 * y + f.s2[ch];
                f.s2[ch] = f.c.b2 * x[ch] - f.c.a2 * y;
                x[ch] = y;
            }
        }
        // Taken before widening, which adds and subtracts the same amount and so leaves the centre
        // and subwoofer feeds unchanged.
        const double mid = (x[0] + x[1]) * 0.5;
        if (widening) {
            const double side = (x[0] - x[1]) * 0.5;
            // Reading the slot before overwriting it gives a delay of the full buffer length, 720
            // frames.
            const double delayed = sideDelay[delayPos];
            sideDelay[delayPos] = static_cast<float>(side);
            delayPos = delayPos + 1 == SurroundDelayFrames ? 0 : delayPos + 1;
            const double wide = side * side3d.next() + delayed * surround.next();
            x[0] = mid + wide;
            x[1] = mid - wide;
        }
        const double level = output.next();
        if (channels == 2) {
            out[0] = static_cast<float>(x[0] * level);
            out[1] = static_cast<float>(x[1] * level);
            out += 2;
            continue;
        }
        const double f = front.next() * level, r = rear.next() * level;
        double low = mid;
        // The feed is mono, so only the first channel's state is used.
        for (Section& s : subFilter) {
            const double y = s.c.b0 * low + s.s1[0];
            s.s1[0] = s.c.b1 * low - s.c.a1 * y + s.s2[0];
            s.s2[0] = s.c.b2 * low - s.c.a2 * y;
            low = y;
        }
        out[0] = static_cast<float>(x[0] * f);
        out[1] = static_cast<float>(x[1] * f);
        out[2] = static_cast<float>(mid * center.next() * level);
        out[3] = static_cast<float>(low * sub.next() * level);
        out[4] = static_cast<float>(x[0] * r);
        out[5] = static_cast<float>(x[1] * r);
        out += 6;
    }
    if (widening) {
        delayUsed = true;
    } else if (delayUsed) {
        // Surround starts again from silence.
        std::fill(std::begin(sideDelay), std::end(sideDelay), 0.0f);
        // The flag limits the clearing to once after the effect ends. delayPos can stay where it
        // is, as every slot is now zero.
        delayUsed = false;
    }
}

// Writer, reader and the shared cell each hold a different slot index, so this needs exactly one
// publishing and one taking thread. At first they hold 0, 1 and 2; the first publish leaves 0 with
// Fresh in the cell and gives slot 2 to the writer.
void SettingsMailbox::publish(const Settings& settings)
{
    buffers[writing] = settings;
    // The exchange comes after the copy, and its release order makes the complete record visible
    // to the reader. An untaken older record is simply handed back for reuse.
    writing = shared.exchange(static_cast<uint8_t>(writing | Fresh), std::memory_order_acq_rel) & 3;
}

bool SettingsMailbox::take(Settings& settings)
{
    // Without this test the exchange would hand back an older slot. On false, settings is left
    // untouched.
    if ((shared.load(std::memory_order_acquire) & Fresh) == 0) {
        return false;
    }
    // Puts the reader's old slot back without Fresh, so the next take returns false until another
    // publish. A publish between the load and this line just yields the newer record.
    reading = shared.exchange(reading, std::memory_order_acq_rel) & 3;
    settings = buffers[reading];
    return true;
}

}  // namespace chain
