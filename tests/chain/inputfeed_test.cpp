// What the amplifier's inputs play: the source names, sound files at other
// rates brought to 48 kHz and looped, the tone, and files that cannot play.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/inputfeed.h"
#include "tests/chain/measure.h"
#include "tests/support/allocations.h"

namespace {

using chain::InputSource;
using Kind = chain::InputSource::Kind;
using measure::amplitudeAt;

// Tests sound inputs by writing small float WAV files, opening them as feeds and pulling
// interleaved stereo at 48 kHz. What comes out is judged by a sine fit: amplitudeAt gives the
// level at the expected frequency, residueDb what that sine leaves unexplained. The tests share
// one temporary folder, made on the first call, so each file needs a name of its own. Parsing of
// source names, refused files and the generated tone are checked too.
const std::string& folder()
{
    static const std::string path = [] {
        std::string templ = ::testing::TempDir() + "/feedXXXXXX";
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and templ holds the
        // finished name afterwards.
        const char* made = mkdtemp(&templ[0]);
        EXPECT_NE(made, nullptr);
        return templ;
    }();
    return path;
}

// A 32-bit float WAV of interleaved samples.
std::string writeWav(const std::string& name, int rate, int channels, const std::vector<float>& samples)
{
    const std::string path = folder() + "/" + name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    // Float samples are stored without rounding, which the sample-for-sample loop check relies on.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(sf, nullptr) << sf_strerror(nullptr);
    if (sf) {
        // libsndfile counts frames here, not samples: 2000 stereo samples are 1000 frames. An
        // empty vector writes 0 frames and still leaves a valid header.
        EXPECT_EQ(sf_writef_float(sf, samples.data(), static_cast<sf_count_t>(samples.size() / channels)),
                  static_cast<sf_count_t>(samples.size() / channels));
        // Closing completes the file, so it must happen before the path goes to a reader.
        sf_close(sf);
    }
    return path;
}

// frames of a sine per channel: hz and amplitude of each.
std::vector<float> sines(int rate, int frames, const std::vector<std::pair<double, double>>& channels)
{
    std::vector<float> x(static_cast<size_t>(frames) * channels.size());
    for (int i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels.size(); ++c)
            x[i * channels.size() + c] =
                static_cast<float>(channels[c].second * std::sin(2 * measure::Pi * channels[c].first * i / rate));
    return x;
}

// Reads in chunks as an output would, with a shorter last one: 3017 frames by 333 are nine full
// reads and one of 20. Offsets are doubled because the feed delivers stereo. chunk must be above
// zero or the loop never advances.
std::vector<float> pull(chain::Feed& feed, int frames, int chunk = 480)
{
    std::vector<float> out(2 * static_cast<size_t>(frames));
    for (int at = 0; at < frames; at += chunk)
        feed.read(out.data() + 2 * at, std::min(chunk, frames - at));
    return out;
}

// What is left of a channel once the sine at hz is taken out, relative to that sine (dB).
double residueDb(const std::vector<float>& x, int channel, double hz, int from, int to)
{
    const double amplitude = amplitudeAt(x, 2, channel, hz, from, to);
    // The least-squares fit again, for its phase.
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (int i = from; i < to; ++i) {
        const double w = 2 * measure::Pi * hz * i / chain::SampleRate;
        const double c = std::cos(w), s = std::sin(w), y = x[2 * i + channel];
        cc += c * c, ss += s * s, cs += c * s, yc += y * c, ys += y * s;
    }
    // Needs a range long enough for cosine and sine to be told apart; at 0 Hz the sine is all
    // zeros and this becomes 0.
    const double det = cc * ss - cs * cs;
    const double a = (yc * ss - ys * cs) / det, b = (ys * cc - yc * cs) / det;
    double rest = 0;
    for (int i = from; i < to; ++i) {
        const double w = 2 * measure::Pi * hz * i / chain::SampleRate;
        const double e = x[2 * i + channel] - a * std::cos(w) - b * std::sin(w);
        rest += e * e;
    }
    // Twice the mean square, under the root, is the amplitude of a sine with the same power as the
    // rest. A rest of 0.0005 beside a sine of 0.5 gives -60 dB.
    return measure::db(std::sqrt(2 * rest / (to - from)) / amplitude);
}

TEST(InputSourceText, NamesEachKindAndRefusesBadTones)
{
    struct Case {
        const char* text;
        bool ok;
        Kind kind;
        double hz;
        const char* path;
    };
    // Both limits, 20 and 20000, are accepted. Names match by exact case, so "Sink" is a file
    // path, and a tone is recognised only by its prefix, so "/tmp/tone.wav" is a file as well.
    const Case cases[] = {
        {"sink", true, Kind::Sink, 0, ""},
        {"none", true, Kind::None, 0, ""},
        {"input", true, Kind::Input, 0, ""},
        {"desktop", true, Kind::Desktop, 0, ""},
        {"tone:1000", true, Kind::Tone, 1000, ""},
        {"tone:20", true, Kind::Tone, 20, ""},
        {"tone:20000", true, Kind::Tone, 20000, ""},
        {"tone:440.5", true, Kind::Tone, 440.5, ""},
        {"tone:19.9", false, Kind::None, 0, ""},
        {"tone:20001", false, Kind::None, 0, ""},
        {"tone:", false, Kind::None, 0, ""},
        {"tone: 1000", false, Kind::None, 0, ""},
        {"tone:1e3", false, Kind::None, 0, ""},
        {"tone:-440", false, Kind::None, 0, ""},
        {"tone:1.2.3", false, Kind::None, 0, ""},
        {"tone:nan", false, Kind::None, 0, ""},
        {"", false, Kind::None, 0, ""},
        {"music/chord.flac", true, Kind::File, 0, "music/chord.flac"},
        {"Sink", true, Kind::File, 0, "Sink"},
        {"/tmp/tone.wav", true, Kind::File, 0, "/tmp/tone.wav"},
    };
    for (const Case& c : cases) {
        InputSource s;
        std::string error;
        ASSERT_EQ(chain::parseInputSource(c.text, s, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            // For refused text the remaining columns are only fillers, so they are not compared.
            continue;
        }
        EXPECT_EQ(s.kind, c.kind) << c.text;
        EXPECT_EQ(s.hz, c.hz) << c.text;
        EXPECT_EQ(s.path, c.path) << c.text;
    }
}

TEST(FileFeed, PlaysFilesAtTheirFrequencyAndLevelAt48kHz)
{
    struct Case {
        const char* what;
        int rate;
        std::vector<std::pair<double, double>> channels;  // hz, amplitude
        double left, right;                               // hz heard on each side
        double leftLevel, rightLevel;
    };
    // Rates below, at and above 48 kHz. Stereo files carry a different tone and level on each side
    // so that swapped channels show; a mono file must be heard on both.
    const Case cases[] = {
        {"44.1 kHz mono", 44100, {{1000, 0.5}}, 1000, 1000, 0.5, 0.5},
        {"48 kHz stereo", 48000, {{440, 0.5}, {3000, 0.25}}, 440, 3000, 0.5, 0.25},
        {"22.05 kHz stereo", 22050, {{5000, 0.25}, {200, 0.5}}, 5000, 200, 0.25, 0.5},
        {"96 kHz mono", 96000, {{15000, 0.5}}, 15000, 15000, 0.5, 0.5},
    };
    int n = 0;
    for (const Case& c : cases) {
        const int channels = static_cast<int>(c.channels.size());
        const std::string path =
            writeWav("level" + std::to_string(n++) + ".wav", c.rate, channels, sines(c.rate, c.rate, c.channels));
        std::string error;
        auto feed = chain::FileFeed::open(path, &error);
        ASSERT_TRUE(feed) << c.what << ": " << error;
        EXPECT_EQ(feed->fileRate(), c.rate) << c.what;
        // Half a second from a file of one second, so the loop point stays out of this test.
        const std::vector<float> out = pull(*feed, chain::SampleRate / 2);
        // The first 4800 frames are left out, so the start of the rate conversion does not count.
        const int from = chain::SampleRate / 10, to = chain::SampleRate / 2;
        EXPECT_NEAR(amplitudeAt(out, 2, 0, c.left, from, to), c.leftLevel, 0.005) << c.what;
        EXPECT_NEAR(amplitudeAt(out, 2, 1, c.right, from, to), c.rightLevel, 0.005) << c.what;
        // Nothing but the sine: a wrong rate or a channel on the wrong side leaves most of it.
        EXPECT_LT(residueDb(out, 0, c.left, from, to), -60) << c.what;
        EXPECT_LT(residueDb(out, 1, c.right, from, to), -60) << c.what;
    }
}

TEST(FileFeed, LoopsFromTheStartAtTheEnd)
{
    // 48 kHz: the file again, sample for sample, after its length.
    const int frames = 1000;
    // No two samples of the ramp are equal, so a shift by even one sample is noticed.
    std::vector<float> ramp(2 * frames);
    for (int i = 0; i < 2 * frames; ++i)
        ramp[i] = static_cast<float>(i) / (2 * frames);
    auto same = chain::FileFeed::open(writeWav("ramp.wav", 48000, 2, ramp), nullptr);
    ASSERT_TRUE(same);
    // Reads of 333 do not divide 1000: the fourth covers frames 999 to 1331, so the loop point
    // falls inside a read.
    const std::vector<float> out = pull(*same, 3 * frames + 17, 333);
    for (int i = 0; i < 2 * (3 * frames + 17); ++i)
        ASSERT_EQ(out[i], ramp[i % (2 * frames)]) << "sample " << i;

    // 44.1 kHz: 441 frames hold ten whole cycles of 1 kHz, so the loop joins
    // into an unbroken sine; a missing or repeated frame at the end would not.
    auto looped = chain::FileFeed::open(writeWav("cycles.wav", 44100, 1, sines(44100, 441, {{1000, 0.5}})), nullptr);
    ASSERT_TRUE(looped);
    const std::vector<float> heard = pull(*looped, chain::SampleRate);
    EXPECT_NEAR(amplitudeAt(heard, 2, 0, 1000, 4800, 48000), 0.5, 0.005);
    EXPECT_LT(residueDb(heard, 0, 1000, 4800, 48000), -60);
    // The counter-check: with 442 frames each pass ends one frame late, a phase slip of about 8
    // degrees at 1 kHz. The residue must rise above -40 dB, which shows that the measurement
    // notices a single frame.
    auto gap = chain::FileFeed::open(writeWav("gap.wav", 44100, 1, sines(44100, 442, {{1000, 0.5}})), nullptr);
    ASSERT_TRUE(gap);
    EXPECT_GT(residueDb(pull(*gap, chain::SampleRate), 0, 1000, 4800, 48000), -40);
}

TEST(FileFeed, SeekingToTheStartPlaysAsOpened)
{
    const std::string path = writeWav("seek.wav", 44100, 2, sines(44100, 44100, {{300, 0.5}, {700, 0.5}}));
    auto a = chain::FileFeed::open(path, nullptr);
    auto b = chain::FileFeed::open(path, nullptr);
    ASSERT_TRUE(a && b);
    const std::vector<float> first = pull(*a, 5000);
    // Leaves b in the middle of the file, after a last read of only 97 frames.
    pull(*b, 7777);
    b->seek(0);
    // Compared exactly, so anything the feed kept from before the seek would show.
    EXPECT_EQ(pull(*b, 5000), first);
}

TEST(FileFeed, ReadingAllocatesNothing)
{
    auto feed = chain::FileFeed::open(writeWav("alloc.wav", 32000, 1, sines(32000, 32000, {{500, 0.5}})), nullptr);
    ASSERT_TRUE(feed);
    std::vector<float> out(2 * 4800);
    allocations::count(true);
    // 30 reads of 4800 frames are three seconds of a file lasting one, so looping is covered too.
    for (int i = 0; i < 30; ++i)
        feed->read(out.data(), 4800);
    // Counting stops before the expectation, so the test framework's own allocations stay out of
    // it.
    allocations::count(false);
    EXPECT_EQ(allocations::counted(), 0);
}

TEST(FileFeed, FilesThatCannotPlayGiveTheReason)
{
    // The name says WAV but the content is plain text, so the content has to decide.
    const std::string garbage = folder() + "/garbage.wav";
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("just some words, not a sound file at all\n", f);
    std::fclose(f);
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing", folder() + "/missing.wav", "no such file"},
        {"not sound", garbage, "format"},
        {"no frames", writeWav("noframes.wav", 48000, 2, {}), "no sound in it"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(chain::FileFeed::open(c.path, &error)) << c.what;
        // Only part of the message is compared; the wording around it is free.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ToneFeed, IsASineAtMinus12dBFSOnBothSides)
{
    for (double hz : {20.0, 1000.0, 12345.5, 20000.0}) {
        chain::ToneFeed tone(hz);
        const std::vector<float> out = pull(tone, chain::SampleRate / 2);
        for (int channel : {0, 1}) {
            // An amplitude of 0.25 is 20 * log10(0.25) = -12.04 dB.
            EXPECT_NEAR(measure::db(amplitudeAt(out, 2, channel, hz, 0, chain::SampleRate / 2)), -12.04, 0.01) << hz;
            // Far stricter than for files, and measured from frame 0: the tone has no rate
            // conversion to settle.
            EXPECT_LT(residueDb(out, channel, hz, 0, chain::SampleRate / 2), -100) << hz;
        }
    }
}

}  // namespace
