// The analyser on sound files made with sox: where a sine peaks, how loud it reads, how
// far its neighbours fall, at every rate and in every format the file reader takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/analyser.h"
#include "audio/soundfile.h"
#include "audio/timedfile.h"
#include "soundfiles.h"

namespace {

using sound::Bands;
using sound::Levels;

// The level a -6 dBFS sine should show: 255 x 54 / 60.
constexpr double MinusSixLevel = 229.5;

struct Reading {
    Levels levels{};
    double power[2][Bands] = {};
    int peak[2] = {0, 0};
};

// Plays a file for half a second of virtual time and reads the analyser.
Reading readAt(const std::string& path, int64_t ms = 500)
{
    std::string error;
    auto file = sound::TimedFile::open(path, &error);
    EXPECT_TRUE(file) << path << ": " << error;
    Reading r;
    if (!file)
        return r;
    file->levelsAt(ms, r.levels);
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < Bands; ++b) {
            r.power[c][b] = file->analyser().power(c, b);
            if (r.power[c][b] > r.power[c][r.peak[c]])
                r.peak[c] = b;
        }
    return r;
}

std::string sine(const std::string& name, double hz, int rate = 48000)
{
    // Left only: the right channel is silent.
    return soundtest::sox(name, "-r " + std::to_string(rate) + " -c 2 -e floating-point -b 32",
                          "synth 1 sine " + std::to_string(hz) + " sine 0 remix 1 2v0 gain -6");
}

TEST(Bands, EdgesAreLogarithmicFromTwentyHertzToTwentyKilohertz)
{
    EXPECT_DOUBLE_EQ(sound::bandEdge(0), 20.0);
    EXPECT_NEAR(sound::bandEdge(64), 20.0 * std::sqrt(1000.0), 1e-9);
    EXPECT_NEAR(sound::bandEdge(128), 20000.0, 1e-6);
    EXPECT_NEAR(sound::bandCentre(10), std::sqrt(sound::bandEdge(10) * sound::bandEdge(11)), 1e-9);
}

TEST(Bands, AFrequencyFallsInTheBandBetweenItsEdges)
{
    for (int b = 0; b < Bands; ++b) {
        EXPECT_EQ(sound::bandOf(sound::bandCentre(b)), b);
        EXPECT_EQ(sound::bandOf(sound::bandEdge(b) * 1.0001), b);
    }
    EXPECT_EQ(sound::bandOf(19.9), -1);
    EXPECT_EQ(sound::bandOf(1000), 72);
    EXPECT_EQ(sound::bandOf(20000), Bands);
}

TEST(Bands, LevelsMapMinusSixtyToZeroDecibelsOntoZeroTo255)
{
    const struct {
        double db;
        int level;
    } cases[] = {{-200, 0}, {-60, 0}, {-59.9, 0}, {-30, 128}, {-6, 230}, {0, 255}, {3, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(sound::levelOfDecibels(c.db), c.level) << c.db << " dB";
}

// A -6 dBFS sine at the centre of band i, left channel only, at 48 kHz.
TEST(Analyser, SineAtABandCentrePeaksThereReadsItsLevelAndLeavesTheRestDown)
{
    // Bands on every level of the pyramid, from the lowest to the highest.
    const int bands[] = {0, 3, 8, 15, 22, 30, 38, 42, 47, 55, 63, 71, 79, 87, 95, 103, 111, 117, 119, 124, 127};
    for (int band : bands) {
        const double hz = sound::bandCentre(band);
        const Reading r = readAt(sine("band" + std::to_string(band) + ".wav", hz));
        SCOPED_TRACE("band " + std::to_string(band) + " at " + std::to_string(hz) + " Hz");
        EXPECT_LE(std::abs(r.peak[0] - band), hz >= 200 ? 1 : 3);
        if (hz >= 30 && hz <= 16000) {
            EXPECT_NEAR(r.levels[0][band], MinusSixLevel, 4);
        }
        if (hz >= 200) {
            for (int other : {band - 8, band + 8}) {
                if (other >= 0 && other < Bands) {
                    EXPECT_LE(10 * std::log10(r.power[0][other] / r.power[0][band]), -30) << "band " << other;
                }
            }
        }
        for (int b = 0; b < Bands; ++b)
            ASSERT_EQ(r.levels[1][b], 0) << "right channel, band " << b;
    }
}

TEST(Analyser, LowBandsAreTheirOwnNotCopiesOfOneBin)
{
    // Neighbouring bass sines give different pictures, each peaking on its own band.
    const Reading a = readAt(sine("bass4.wav", sound::bandCentre(4)));
    const Reading b = readAt(sine("bass6.wav", sound::bandCentre(6)));
    EXPECT_EQ(a.peak[0], 4);
    EXPECT_EQ(b.peak[0], 6);
    EXPECT_GT(a.power[0][4], a.power[0][6]);
    EXPECT_GT(b.power[0][6], b.power[0][4]);
}

TEST(Analyser, SilenceShowsNothing)
{
    const Reading r = readAt(soundtest::sox("silence.wav", "-r 48000 -c 2 -b 16", "trim 0 1"));
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < Bands; ++b)
            ASSERT_EQ(r.levels[c][b], 0) << "channel " << c << " band " << b;
}

TEST(Analyser, LeftAndRightAreAnalysedApart)
{
    const Reading r = readAt(soundtest::sox("lr.wav", "-r 48000 -c 2 -b 16", "synth 1 sine 200 sine 2000 gain -6"));
    EXPECT_NEAR(sound::bandCentre(r.peak[0]), 200, 200 * 0.06);
    EXPECT_NEAR(sound::bandCentre(r.peak[1]), 2000, 2000 * 0.06);
    EXPECT_EQ(r.levels[0][r.peak[1]], 0);
    EXPECT_EQ(r.levels[1][r.peak[0]], 0);
}

// The same 1 kHz sine at -6 dBFS in every format and at every rate the reader takes.
TEST(Analyser, EveryFormatAndRateReadsTheSameSine)
{
    const int band = 71;  // 948 Hz at its centre
    const std::string tone = "synth 1 sine " + std::to_string(sound::bandCentre(band)) + " gain -6";
    const std::string wav48 = soundtest::sox("fmt48.wav", "-r 48000 -c 2 -b 16", tone);
    const struct {
        const char* what;
        std::string path;
        bool bothSides;
    } cases[] = {
        {"WAV 48 kHz stereo", wav48, true},
        {"WAV 44.1 kHz mono", soundtest::sox("fmt44.wav", "-r 44100 -c 1 -b 16", tone), true},
        {"WAV 8 kHz mono", soundtest::sox("fmt8.wav", "-r 8000 -c 1 -b 16", tone), true},
        {"FLAC 96 kHz stereo", soundtest::sox("fmt96.flac", "-r 96000 -c 2 -b 24", tone), true},
        {"Ogg Vorbis 22.05 kHz", soundtest::sox("fmt22.ogg", "-r 22050 -c 2", tone), true},
        {"MP3 44.1 kHz", soundtest::sox("fmt.mp3", "-r 44100 -c 2", tone), true},
        {"Opus 48 kHz", soundtest::toOpus(wav48, "fmt.opus"), true},
        // Six channels (front left, right, centre, LFE, rear left, right): a tone on the front
        // left alone reaches the left side only.
        {"WAV 5.1, front left", soundtest::sox("fmt51.wav", "-r 48000 -c 6 -b 16", tone + " remix 1 0 0 0 0 0"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = readAt(c.path);
        EXPECT_LE(std::abs(r.peak[0] - band), 1);
        EXPECT_NEAR(r.levels[0][band], MinusSixLevel, 4);
        if (c.bothSides) {
            EXPECT_NEAR(r.levels[1][band], r.levels[0][band], 2);
        } else {
            EXPECT_EQ(r.levels[1][band], 0);
        }
    }
}

TEST(TimedFile, LoopsAndGivesTheSameLevelsForTheSameMoments)
{
    // 0.3 s of 1 kHz, then 0.3 s of 5 kHz, looped: the moments in the second half of each
    // loop hear 5 kHz.
    const std::string path = soundtest::sox("twotone.wav", "-r 48000 -c 2 -b 16",
                                            "synth 0.3 sine 1000 gain -6 : synth 0.3 sine 5000 gain -6");
    std::string error;
    auto a = sound::TimedFile::open(path, &error);
    auto b = sound::TimedFile::open(path, &error);
    ASSERT_TRUE(a && b) << error;
    const int low = sound::bandOf(1000), high = sound::bandOf(5000);
    Levels la, lb;
    for (int64_t ms = 40; ms <= 6000; ms += 40) {
        a->levelsAt(ms, la);
        b->levelsAt(ms, lb);
        ASSERT_EQ(std::memcmp(la, lb, sizeof la), 0) << ms << " ms";
    }
    a->levelsAt(60 * 1000 + 250, la);  // a minute on, far ahead: late in a 1 kHz part
    EXPECT_GT(la[0][low], 200);
    EXPECT_LT(la[0][high], 50);
    a->levelsAt(550, la);  // back in time: late in the first 5 kHz part
    EXPECT_GT(la[0][high], 200);
    EXPECT_LT(la[0][low], 50);
}

// A 16-bit mono PCM WAV file of the given samples (by default a ramp of 64) at the given rate.
std::string wav(uint32_t rate, std::vector<int16_t> samples = {})
{
    if (samples.empty())
        for (int i = 0; i < 64; ++i)
            samples.push_back(static_cast<int16_t>(512 * i));
    std::string bytes;
    auto le = [&bytes](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto frames = static_cast<uint32_t>(samples.size());
    bytes += "RIFF";
    le(36 + 2 * frames, 4);
    bytes += "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(rate, 4), le(2 * rate, 4), le(2, 2), le(16, 2);
    bytes += "data";
    le(2 * frames, 4);
    for (int16_t v : samples)
        le(static_cast<uint16_t>(v), 2);
    return bytes;
}

TEST(SoundFile, BadFilesAreRefusedWithTheReason)
{
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing", soundtest::folder() + "/missing.wav", "no such file"},
        {"empty", soundtest::writeFile("empty.wav", ""), ""},
        {"not sound", soundtest::writeFile("text.wav", "just some words, not a sound file at all\n"), ""},
        {"no frames", soundtest::sox("noframes.wav", "-r 48000 -c 2 -b 16", "trim 0 0"), "no sound in it"},
        // A header's rate sizes the analyser's windows and the file source's blocks.
        {"rate of 2 GHz", soundtest::writeFile("fast.wav", wav(2000000000)),
         "unusable format (1 channels at 2000000000 Hz)"},
        {"rate of 999 Hz", soundtest::writeFile("slow.wav", wav(999)), "unusable format"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(sound::TimedFile::open(c.path, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(sound::SoundFile::open(soundtest::writeFile("fastest.wav", wav(768000)), &error)) << error;
}

// A file of a few frames plays from memory: read from the disk, each time round its loop
// would cost a seek and a read (the file is emptied on the disk to show it).
TEST(SoundFile, AShortFileIsDecodedOnceAndLoopedFromMemory)
{
    const std::string path = soundtest::writeFile("three.wav", wav(8000, {8192, -16384, 32767}));
    std::string error;
    std::unique_ptr<sound::SoundFile> file = sound::SoundFile::open(path, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->frames(), 3);
    soundtest::writeFile("three.wav", "");
    float stereo[2 * 8];
    file->read(stereo, 8);
    const float expected[] = {0.25f, -0.5f, 32767 / 32768.0f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(stereo[2 * i], expected[i % 3]) << i;
        EXPECT_FLOAT_EQ(stereo[2 * i + 1], expected[i % 3]) << i;
    }
    file->seek(5);  // 5 modulo 3
    file->read(stereo, 1);
    EXPECT_FLOAT_EQ(stereo[0], expected[2]);
}

}  // namespace
