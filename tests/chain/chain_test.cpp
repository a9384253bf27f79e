// The processor chain measured on rendered sines: levels, tone designs,
// loudness, bypass, silence, glides, widening and the 5.1 matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/chain.h"
#include "tests/chain/measure.h"

namespace {

using chain::Processor;
using chain::Settings;
using chain::Tone;
using namespace measure;

using Change = void (*)(Settings&);

// Starts from the default settings, so a case names only what it changes. The lambdas capture
// nothing and therefore convert to the plain function pointer.
Settings with(Change change)
{
    Settings s;
    change(s);
    return s;
}

// Checks the sign and the sum of the level controls. A positive balance cuts the left and a
// negative one the right, without raising the other side: balance -7 with volume -20 gives -20 on
// the left and -27 on the right.
TEST(ChainLevels, VolumePreampInputGainAndBalanceMatchThePanel)
{
    struct Case {
        const char* what;
        Change change;
        double left, right;  // dB
    };
    const Case cases[] = {
        {"volume -1", [](Settings& s) { s.volumeDb = -1; }, -1, -1},
        {"volume -10", [](Settings& s) { s.volumeDb = -10; }, -10, -10},
        {"volume -79", [](Settings& s) { s.volumeDb = -79; }, -79, -79},
        {"preamp -1", [](Settings& s) { s.preampDb = -1; }, -1, -1},
        {"preamp -47", [](Settings& s) { s.preampDb = -47; }, -47, -47},
        {"volume and preamp add", [](Settings& s) { s.volumeDb = -30, s.preampDb = -20; }, -50, -50},
        {"input gain 2", [](Settings& s) { s.inputGainDb = 2; }, 2, 2},
        {"input gain 30", [](Settings& s) { s.inputGainDb = 30, s.volumeDb = -40; }, -10, -10},
        {"balance 1 cuts the left", [](Settings& s) { s.balanceDb = 1; }, -1, 0},
        {"balance 7", [](Settings& s) { s.balanceDb = 7; }, -7, 0},
        {"balance -3 cuts the right", [](Settings& s) { s.balanceDb = -3; }, 0, -3},
        {"balance with volume", [](Settings& s) { s.balanceDb = -7, s.volumeDb = -20; }, -20, -27},
    };
    for (const Case& c : cases) {
        // The same gain is expected at a low, a middle and a high frequency, so a level control
        // that coloured the sound would fail here.
        for (double hz : {100.0, 1000.0, 10000.0}) {
            const std::vector<double> g = gainsDb(with(c.change), hz);
            EXPECT_NEAR(g[0], c.left, 0.05) << c.what << " at " << hz << " Hz, left";
            EXPECT_NEAR(g[1], c.right, 0.05) << c.what << " at " << hz << " Hz, right";
        }
    }
}

// Turns one control at a time and compares the rendered gain with the response computed from
// toneDesign(). This ties the processor to the design but does not judge the design itself; the
// panel values are checked in a later test.
TEST(ChainTone, EachControlFollowsItsDigitalDesign)
{
    struct Control {
        Tone tone;
        // A pointer to member lets one loop turn a different field of Settings for each control.
        float Settings::*field;
    };
    const Control controls[] = {
        {Tone::Bass, &Settings::bassDb}, {Tone::Middle, &Settings::middleDb}, {Tone::Treble, &Settings::trebleDb}};
    for (const Control& control : controls) {
        for (float gain : {-14.0f, -6.0f, 2.0f, 14.0f}) {
            Settings s;
            s.*control.field = gain;
            const chain::Coeffs design = chain::toneDesign(control.tone, gain);
            for (double hz : {30.0, 100.0, 300.0, 1000.0, 3000.0, 8000.0, 16000.0}) {
                const std::vector<double> g = gainsDb(s, hz);
                EXPECT_NEAR(g[0], design.responseDb(hz), 0.1)
                    << "tone " << static_cast<int>(control.tone) << " at " << gain << " dB, " << hz << " Hz";
                // Both channels must get the same filter, hence the far tighter limit than for the
                // comparison with the design.
                EXPECT_NEAR(g[1], g[0], 1e-6);
            }
        }
    }
}

TEST(ChainTone, TheThreeControlsAddUp)
{
    Settings s;
    s.bassDb = 8;
    s.middleDb = -10;
    s.trebleDb = 14;
    for (double hz : {30.0, 250.0, 1000.0, 4000.0, 16000.0}) {
        // Filters in series multiply their gains, so their decibel values add. All three act at
        // once here, which would show a control that replaces or disturbs another.
        const double expected = chain::toneDesign(Tone::Bass, 8).responseDb(hz) +
                                chain::toneDesign(Tone::Middle, -10).responseDb(hz) +
                                chain::toneDesign(Tone::Treble, 14).responseDb(hz);
        EXPECT_NEAR(gainsDb(s, hz)[0], expected, 0.1) << hz << " Hz";
    }
}

// Measures each control at a frequency where it acts fully, or nearly so. The 1.5 dB of room is
// for filters that have not quite reached their end value there; the exact curve is checked
// against the design above.
TEST(ChainTone, AtTheEndOfItsBandEachControlShowsThePanelValue)
{
    struct Control {
        const char* name;
        float Settings::*field;
        double hz;
    };
    const Control controls[] = {{"bass", &Settings::bassDb, 30.0},
                                {"middle", &Settings::middleDb, 1000.0},
                                {"treble", &Settings::trebleDb, 16000.0}};
    for (const Control& control : controls) {
        for (int panel = -14; panel <= 14; panel += 2) {
            Settings s;
            s.*control.field = static_cast<float>(panel);
            EXPECT_NEAR(gainsDb(s, control.hz)[0], panel, 1.5) << control.name << " at " << panel << " dB";
        }
    }
}

TEST(ChainLoudness, TheLiftGrowsAsTheVolumeGoesDown)
{
    struct Case {
        double volume, lift;
    };
    // The lift is 0.375 dB for each decibel of volume below 0, up to 15 dB: volume -8 gives 3, -20
    // gives 7.5 and -40 gives 15. At -79 it would be almost 30, but the limit holds it at 15.
    for (const Case& c : {Case{0, 0}, Case{-8, 3}, Case{-20, 7.5}, Case{-40, 15}, Case{-79, 15}}) {
        EXPECT_DOUBLE_EQ(chain::loudnessLiftDb(c.volume), c.lift) << c.volume;
        Settings s;
        s.loudness = true;
        s.volumeDb = static_cast<float>(c.volume);
        for (double hz : {30.0, 1000.0, 16000.0}) {
            // The lift goes into a bass and a treble filter, and both responses count at every
            // frequency along with the volume. At 1000 Hz this includes whatever little the two
            // still add there.
            const double expected = c.volume + chain::loudnessBassDesign(c.lift).responseDb(hz) +
                                    chain::loudnessTrebleDesign(c.lift).responseDb(hz);
            EXPECT_NEAR(gainsDb(s, hz)[0], expected, 0.1) << "volume " << c.volume << ", " << hz << " Hz";
        }
    }
    // At -40 dB the low bass and the high treble stand out from the middle.
    Settings quiet;
    quiet.loudness = true;
    quiet.volumeDb = -40;
    const double middle = gainsDb(quiet, 1000)[0];
    EXPECT_GT(gainsDb(quiet, 30)[0] - middle, 12.0);
    EXPECT_GT(gainsDb(quiet, 16000)[0] - middle, 5.0);
    // Off, the same volume is flat.
    quiet.loudness = false;
    EXPECT_NEAR(gainsDb(quiet, 30)[0], -40, 0.05);
}

// Sines of several frequencies and a little noise: something like music.
std::vector<float> music(int frames)
{
    std::vector<float> x = sine(55, frames, 0.3, 0.2);
    const std::vector<float> b = sine(440, frames, 0.2, 0.3);
    const std::vector<float> c = sine(7000, frames, 0.1, 0.05);
    // A fixed seed makes the noise the same in every run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, which the generator relies on.
    uint32_t seed = 1;
    for (size_t i = 0; i < x.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits of the seed, divided by 2^24, give a value from 0 to just under 1;
        // centred and scaled, that is noise within 0.025 either way. The first seed, 1015568748,
        // gives about 0.236 and so adds about -0.013.
        x[i] += b[i] + c[i] + 0.05f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    return x;
}

// Largest difference between two sample runs, in dB below the peak of a.
double differenceDb(const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    double peak = 0, diff = 0;
    // The start index counts samples, not frames, and applies to the peak as well as the
    // difference. The second run must be at least as long as the first.
    for (size_t i = from; i < a.size(); ++i) {
        peak = std::max(peak, std::fabs(static_cast<double>(a[i])));
        diff = std::max(diff, std::fabs(static_cast<double>(a[i]) - b[i]));
    }
    // Identical runs have no finite level in decibels, as the logarithm of 0 has none; -400 stands
    // in and passes any upper limit used here.
    return diff == 0 ? -400.0 : db(diff / peak);
}

TEST(ChainBypass, ToneBypassPassesTheSignalUnchanged)
{
    const std::vector<float> in = music(chain::SampleRate / 2);
    Settings s;
    s.bassDb = 14;
    s.middleDb = -14;
    s.trebleDb = 8;
    s.toneBypass = true;

    Processor fromStart;
    // After reset() the settings hold from the first sample, so the comparison can start at 0.
    // After set() the processor glides to them, and the samples of the glide must be left out.
    fromStart.reset(s);
    EXPECT_LE(differenceDb(in, render(fromStart, in), 0), -100.0);

    // Switched on while the tone controls act: unchanged once the glide is over.
    Processor switched;
    s.toneBypass = false;
    switched.reset(s);
    // Rendering first fills the tone filters with sound, so that the switch happens while they are
    // at work.
    render(switched, in);
    s.toneBypass = true;
    switched.set(s);
    // Two samples make a stereo frame, so this skips exactly RampFrames frames.
    EXPECT_LE(differenceDb(in, render(switched, in), 2 * chain::RampFrames), -100.0);
    // And without bypass the same settings do change it.
    Processor toned;
    s.toneBypass = false;
    toned.reset(s);
    EXPECT_GT(differenceDb(in, render(toned, in), 0), -20.0);
}

TEST(ChainSilence, MuteAndStandbyAreSilent)
{
    const Change silencers[] = {[](Settings& s) { s.mute = true; }, [](Settings& s) { s.standby = true; },
                                [](Settings& s) { s.mute = s.standby = true; }};
    const std::vector<float> in = music(chain::SampleRate / 4);
    for (const Change silence : silencers) {
        // The loudest the chain can be: every lift at its top.
        Settings s;
        s.inputGainDb = 30;
        s.bassDb = s.middleDb = s.trebleDb = 14;
        s.loudness = s.surround = s.effect3d = true;
        for (int channels : {2, 6}) {
            Processor p(channels);
            p.reset(s);
            // Sound has to be in the filters and the surround delay before the silencing, so that
            // anything they still let out afterwards would be caught.
            render(p, in);
            Settings quiet = s;
            silence(quiet);
            p.set(quiet);
            const std::vector<float> out = render(p, in);
            double peakIn = 0, peakOut = 0;
            for (float v : in) {
                peakIn = std::max(peakIn, std::fabs(static_cast<double>(v)));
            }
            // The skipped stretch is RampFrames frames counted in output samples, so it grows with
            // the number of channels.
            for (size_t i = static_cast<size_t>(chain::RampFrames) * channels; i < out.size(); ++i) {
                peakOut = std::max(peakOut, std::fabs(static_cast<double>(out[i])));
            }
            // The limit is relative to the input peak. Complete silence is given as -400 dB to
            // avoid the logarithm of 0.
            EXPECT_LE(peakOut == 0 ? -400.0 : db(peakOut / peakIn), -120.0) << channels << " channels";
        }
    }
}

TEST(ChainGlide, ATenDecibelStepJumpsNoMoreThanTheSignalItself)
{
    struct Case {
        const char* what;
        Change from, to;
        // A gain settles with its glide and never overshoots; a filter rings
        // on a little, as any filter does (its level overshoots by 0.2 dB at
        // most), while a click would be a jump several times the signal's own.
        bool gain;
    };
    const Case cases[] = {
        {"volume up 10 dB", [](Settings& s) { s.volumeDb = -20; }, [](Settings& s) { s.volumeDb = -10; }, true},
        {"volume down 10 dB", [](Settings& s) { s.volumeDb = -10; }, [](Settings& s) { s.volumeDb = -20; }, true},
        {"preamp up 10 dB", [](Settings& s) { s.preampDb = -10; }, [](Settings& s) { s.preampDb = 0; }, true},
        {"unmute", [](Settings& s) { s.mute = true; }, [](Settings&) {}, true},
        {"mute", [](Settings&) {}, [](Settings& s) { s.mute = true; }, true},
        {"bass up 14 dB", [](Settings&) {}, [](Settings& s) { s.bassDb = 14; }, false},
        {"treble down 14 dB", [](Settings&) {}, [](Settings& s) { s.trebleDb = -14; }, false},
        {"loudness on", [](Settings& s) { s.volumeDb = -30; }, [](Settings& s) { s.volumeDb = -30, s.loudness = true; },
         false},
    };
    for (const Case& c : cases) {
        for (double hz : {20.0, 100.0, 1000.0, 5000.0}) {
            // The change comes at a crest of the sine, where a jump in gain shows most.
            const int before = chain::SampleRate / 4 + static_cast<int>(chain::SampleRate / hz / 4);
            // A quarter second holds whole cycles of all four frequencies (5 at 20 Hz, 25 at 100
            // Hz), so the extra quarter cycle in "before" ends on a crest. The input goes on for
            // four glide lengths after that.
            const std::vector<float> in = sine(hz, before + 4 * chain::RampFrames);
            const std::vector<float> head(in.begin(), in.begin() + 2 * before);
            const std::vector<float> tail(in.begin() + 2 * before, in.end());
            Processor p;
            p.reset(with(c.from));
            const std::vector<float> steadyFrom = render(p, head);
            // The same processor carries on with its filter state, as it would in use. A reset()
            // here would jump to the new settings instead of gliding.
            p.set(with(c.to));
            const std::vector<float> change = render(p, tail);
            Processor q;
            q.reset(with(c.to));
            // A second processor renders the whole input with the target settings, which gives the
            // settled signal to compare with, in step with the first.
            const std::vector<float> steadyTo = render(q, in);
            // The signal's own steps: the larger of the two settled levels.
            const double own = std::max(largestStep(steadyFrom, 2, 0, before / 2, before),
                                        largestStep(steadyTo, 2, 0, before / 2, before));
            std::vector<float> across(steadyFrom.end() - 2, steadyFrom.end());  // the last frame before
            // With the last frame before the change in front, the step from old to new settings is
            // itself measured; a click at the very first changed sample would be missed otherwise.
            across.insert(across.end(), change.begin(), change.end());
            // The factor for gains leaves room for rounding only. For filters 1.03 is about 0.26
            // dB, just above the 0.2 dB they may overshoot.
            EXPECT_LE(largestStep(across, 2, 0, 0, static_cast<int>(across.size() / 2)), own * (c.gain ? 1.0001 : 1.03))
                << c.what << " at " << hz << " Hz";
            if (!c.gain) {
                continue;
            }
            // Done within the glide: the settled output from then on.
            double late = 0;
            for (size_t i = 2 * static_cast<size_t>(chain::RampFrames); i < change.size(); ++i) {
                // The changed part begins at frame "before" of the input, so the reference is read
                // from that offset to compare the same moments.
                late = std::max(late, std::fabs(static_cast<double>(change[i]) - steadyTo[2 * before + i]));
            }
            EXPECT_LT(late, 0.01 * Amplitude) << c.what << " at " << hz << " Hz, after the glide";
        }
    }
}

TEST(ChainWidening, MonoPassesAndTheSideSignalWidens)
{
    Settings both;
    // Both effects work on the difference between left and right. With equal channels that is 0,
    // so nothing may be added even with both switched on.
    both.effect3d = both.surround = true;
    // Mono: unchanged.
    const std::vector<double> mono = gainsDb(both, 1000);
    EXPECT_NEAR(mono[0], 0, 1e-4);
    EXPECT_NEAR(mono[1], 0, 1e-4);
    // Side only (L = -R): 3D raises it by 6 dB.
    Settings wide;
    wide.effect3d = true;
    const std::vector<double> side = gainsDb(wide, 1000, 2, Amplitude, -Amplitude);
    // The expected gain comes from the chain's own constant, so this follows along when the
    // constant is changed.
    EXPECT_NEAR(side[0], 20 * std::log10(chain::Effect3dSideGain), 1e-3);
    EXPECT_NEAR(side[1], side[0], 1e-6);

    // Surround: a click on the left comes back after 15 ms as a side signal.
    Settings room;
    room.surround = true;
    Processor p;
    p.reset(room);
    // Interleaved stereo, twice the delay long, so the echo falls in the middle of the buffer.
    std::vector<float> click(2 * 2 * chain::SurroundDelayFrames, 0.0f);
    click[0] = 1.0f;
    const std::vector<float> out = render(p, click);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    // Index of the left sample in the frame where the echo arrives; the right one follows it.
    const size_t echo = 2 * static_cast<size_t>(chain::SurroundDelayFrames);
    // A click of 1 on the left alone has a side signal of (1 - 0) / 2 = 0.5. Scaled by
    // SurroundMix, it is added on the left and subtracted on the right.
    EXPECT_FLOAT_EQ(out[echo], static_cast<float>(chain::SurroundMix * 0.5));
    EXPECT_FLOAT_EQ(out[echo + 1], static_cast<float>(-chain::SurroundMix * 0.5));
    // All other samples have to be exactly 0: the click gives one echo within this stretch and no
    // smear around it.
    for (size_t i = 2; i < out.size(); ++i) {
        if (i != echo && i != echo + 1) {
            ASSERT_EQ(out[i], 0.0f) << "sample " << i;
        }
    }
}

TEST(ChainSurroundChannels, StereoOutputIgnoresTheirControls)
{
    const std::vector<float> in = music(chain::SampleRate / 4);
    Processor plain, set;
    Settings s;
    s.frontRearDb = 7;
    s.centerDb = -15;
    s.subwooferDb = -15;
    set.reset(s);
    render(set, in);
    s.frontRearDb = -7;
    // The fader turns from one end to the other between the renders, so a glide of the 5.1
    // controls is covered too. The plain processor was never reset and runs on the defaults.
    set.set(s);
    // Compared for equality without a tolerance, so the extra controls must not touch the stereo
    // calculation at all.
    EXPECT_EQ(render(plain, in), render(set, in));
}

TEST(ChainSurroundChannels, FiveOneFadesAndFeedsCentreAndSubwoofer)
{
    // A marker in the table, not a level to be measured: the loop replaces the comparison by a
    // limit of -60 dB where it finds this value.
    constexpr double Silent = -999;  // at least 60 dB down
    struct Case {
        const char* what;
        Change change;
        double hz;
        double gains[6];  // front left, front right, centre, subwoofer, rear left, rear right
    };
    // A Butterworth filter passes half the power at its corner, which is about -3.01 dB.
    const double butterworth120 = -10 * std::log10(2.0);
    // The frequency of a case decides what the subwoofer shows: silence at 1000 Hz, its own level
    // at 40 Hz. A positive front/rear value cuts the front and a negative one the rear; centre and
    // subwoofer keep their level.
    const Case cases[] = {
        {"neutral", [](Settings&) {}, 1000, {0, 0, 0, Silent, 0, 0}},
        {"front/rear 5 cuts the front", [](Settings& s) { s.frontRearDb = 5; }, 1000, {-5, -5, 0, Silent, 0, 0}},
        {"front/rear -7 cuts the rear", [](Settings& s) { s.frontRearDb = -7; }, 1000, {0, 0, 0, Silent, -7, -7}},
        {"centre -6", [](Settings& s) { s.centerDb = -6; }, 1000, {0, 0, -6, Silent, 0, 0}},
        {"subwoofer at 40 Hz", [](Settings& s) { s.subwooferDb = -10; }, 40, {0, 0, 0, -10, 0, 0}},
        {"subwoofer at its corner", [](Settings&) {}, chain::SubwooferHz, {0, 0, 0, butterworth120, 0, 0}},
        {"volume acts on all six", [](Settings& s) { s.volumeDb = -12; }, 60, {-12, -12, -12, -12, -12, -12}},
    };
    for (const Case& c : cases) {
        const std::vector<double> g = gainsDb(with(c.change), c.hz, 6);
        for (int ch = 0; ch < 6; ++ch) {
            if (c.gains[ch] == Silent) {
                EXPECT_LT(g[ch], -60) << c.what << ", channel " << ch;
            } else {
                EXPECT_NEAR(g[ch], c.gains[ch], 0.05) << c.what << ", channel " << ch;
            }
        }
    }
    // Centre and subwoofer carry the mono sum: a side signal leaves them silent.
    const std::vector<double> side = gainsDb(Settings{}, 60, 6, Amplitude, -Amplitude);
    EXPECT_LT(side[2], -100);
    EXPECT_LT(side[3], -100);
}

// Feeds the same input once in one go and once in uneven pieces. The settings change right after
// reset(), so glides are under way across the block borders, and the filters, the surround delay
// and the glides must carry their state from one call to the next.
TEST(ChainProcess, BlockSizesDoNotChangeTheResult)
{
    Settings s;
    s.volumeDb = -6;
    s.bassDb = 8;
    s.loudness = s.surround = true;
    const std::vector<float> in = music(chain::SampleRate / 10);
    Processor whole(6), pieces(6);
    whole.reset(s);
    pieces.reset(s);
    s.volumeDb = -20;
    s.trebleDb = -6;
    whole.set(s);
    pieces.set(s);
    const std::vector<float> expected = render(whole, in);
    std::vector<float> out(expected.size());
    const int frames = static_cast<int>(in.size() / 2);
    // The sizes run 1, 4, 13, 40, 24, 73 and so on, between 1 and 97, so the borders fall at
    // irregular places. The last block is cut to what is left.
    for (int at = 0, n = 1; at < frames; at += n, n = n * 3 % 97 + 1) {
        const int count = std::min(n, frames - at);
        // Two input samples but six output samples make a frame, hence the different offsets.
        pieces.process(in.data() + 2 * at, out.data() + 6 * at, count);
    }
    EXPECT_EQ(out, expected);
}

}  // namespace
