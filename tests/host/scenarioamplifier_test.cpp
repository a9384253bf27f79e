// The amplifier in scenarios: what the inputs play, through the processor
// chain in virtual time, written to a WAV file. Each file is played through
// the program, in a process of its own.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "chain/measure.h"

namespace {

using measure::amplitudeAt;
using measure::db;

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Plays the files; answers the program's exit code, with what it said in *said.
int play(const QStringList& files, const QString& output, QString* said = nullptr)
{
    QProcess panorin;
    panorin.start(QStringLiteral(PANORIN_BINARY), QStringList{"--scenario"} + files + QStringList{"--output", output});
    EXPECT_TRUE(panorin.waitForFinished(120000));
    if (said)
        *said = QString::fromUtf8(panorin.readAllStandardOutput() + panorin.readAllStandardError());
    return panorin.exitCode();
}

struct Sound {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    // The amplitude of a sine at hz in a channel from second a to second b.
    double at(int channel, double hz, double a, double b) const
    {
        return amplitudeAt(samples, channels, channel, hz, int(a * rate), int(b * rate));
    }
    float peak(int channel, double a, double b) const
    {
        float p = 0;
        for (int i = int(a * rate); i < int(b * rate); ++i)
            p = std::max(p, std::fabs(samples[size_t(i) * channels + channel]));
        return p;
    }
};

Sound readSound(const QString& path)
{
    Sound s;
    SF_INFO info{};
    SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    EXPECT_NE(sf, nullptr) << path.toStdString() << ": " << sf_strerror(nullptr);
    if (!sf)
        return s;
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    s.channels = info.channels;
    s.rate = info.samplerate;
    s.samples.resize(size_t(info.frames) * info.channels);
    EXPECT_EQ(sf_readf_float(sf, s.samples.data(), info.frames), info.frames);
    sf_close(sf);
    return s;
}

// A stereo sound file: a sine at hz on the left, silence on the right.
void writeLeftSine(const QString& path, double hz, double amplitude)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr);
    std::vector<float> x(2 * 44100);
    for (int i = 0; i < 44100; ++i)
        x[2 * i] = float(amplitude * std::sin(2 * measure::Pi * hz * i / 44100));
    sf_writef_float(sf, x.data(), 44100);
    sf_close(sf);
}

constexpr double Tone = 0.25;  // -12 dBFS

// A tone on the selected input, heard through stand-by, the volume turned
// down by the dial, mute and stand-by again.
TEST(ScenarioAmplifier, TheOutputFollowsVolumeMuteAndStandby)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("volume.yaml");
    writeFile(file, R"(inputs:
  1: tone:1000
audio-out: sound/amp.wav
settings:
  "0002": 1    # input 1 selected
steps:
  - remote-program: all
  - wait: 500ms                       # 0.0 .. 0.5 s asleep
  - hold: {button: Stby, for: 120ms}  # .. 0.7
  - wait: 1s                          # .. 1.7 volume 0 dB
  - turn: -12                         # .. 2.22
  - wait: 1s                          # .. 3.22 volume -12 dB
  - remote: Mute                      # .. 3.56
  - wait: 500ms                       # .. 4.06 muted
  - remote: Mute                      # .. 4.4
  - wait: 500ms                       # .. 4.9 -12 dB again
  - hold: {button: Stby, for: 120ms}  # .. 5.1
  - wait: 1s                          # .. 6.1 asleep
)");
    QString said;
    ASSERT_EQ(play({file}, dir.filePath("out"), &said), 0) << said.toStdString();
    const Sound s = readSound(dir.filePath("out/sound/amp.wav"));
    ASSERT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate, 48000);
    EXPECT_EQ(s.samples.size(), size_t(2 * 48 * 6100));  // stand-by included, to the last step's end
    struct Window {
        const char* what;
        double from, to;
        double levelDb;  // of the tone; NAN: silence
    };
    const Window windows[] = {
        {"asleep at the start", 0.0, 0.5, NAN},  {"awake, volume 0 dB", 1.2, 1.7, -12.04},
        {"volume -12 dB", 2.6, 3.2, -24.04},    {"muted", 3.8, 4.05, NAN},
        {"unmuted", 4.6, 4.9, -24.04},           {"asleep again", 5.4, 6.1, NAN},
    };
    for (const Window& w : windows) {
        for (int c = 0; c < 2; ++c) {
            if (std::isnan(w.levelDb))
                EXPECT_EQ(s.peak(c, w.from, w.to), 0.0f) << w.what << ", channel " << c;
            else
                EXPECT_NEAR(db(s.at(c, 1000, w.from, w.to)), w.levelDb, 0.1) << w.what << ", channel " << c;
        }
    }
}

// The same file gives the same samples on every run; six output channels
// are six channels of the file.
TEST(ScenarioAmplifier, RunsRepeatAndSixChannelsAreSix)
{
    QTemporaryDir dir;
    const QByteArray steps = R"(
settings:
  "0002": 1
steps:
  - hold: {button: Stby, for: 120ms}
  - wait: 700ms
  - turn: -3           # .. 1.0 s
  - press: In          # the input view
  - press: In          # .. 1.36 s: input 2
  - wait: 600ms
)";
    ASSERT_TRUE(QFile::copy(PANORIN_SOURCE_DIR "/tests/scenarios/sound/chord.flac", dir.filePath("chord.flac")));
    writeFile(dir.filePath("stereo.yaml"), "inputs: {1: chord.flac, 2: tone:2000}\naudio-out: amp.wav\n" + steps);
    writeFile(dir.filePath("surround.yaml"),
              "inputs: {1: tone:440}\naudio-out: amp6.wav\noutput-channels: 6\n" + steps);
    const QStringList files = {dir.filePath("stereo.yaml"), dir.filePath("surround.yaml")};
    QString said;
    ASSERT_EQ(play(files, dir.filePath("first"), &said), 0) << said.toStdString();
    ASSERT_EQ(play({files[0]}, dir.filePath("second"), &said), 0) << said.toStdString();
    const Sound first = readSound(dir.filePath("first/amp.wav"));
    const Sound second = readSound(dir.filePath("second/amp.wav"));
    ASSERT_FALSE(first.samples.empty());
    // The chord, then the tone of the input switched to.
    EXPECT_GT(first.peak(0, 0.3, 0.8), 0.01f);
    EXPECT_LT(first.at(0, 2000, 0.3, 0.8), 0.001);
    EXPECT_NEAR(db(first.at(0, 2000, 1.5, 1.9)), -12.04 - 3, 0.1);
    EXPECT_TRUE(first.samples == second.samples);

    const Sound six = readSound(dir.filePath("first/amp6.wav"));
    ASSERT_EQ(six.channels, 6);
    EXPECT_EQ(six.samples.size(), first.samples.size() / 2 * 6);
    // Front left and right, centre and rear left and right carry the tone; the subwoofer only its lows.
    for (int c : {0, 1, 2, 4, 5})
        EXPECT_GT(six.at(c, 440, 0.3, 0.8), 0.01) << "channel " << c;
    EXPECT_LT(six.at(3, 440, 0.3, 0.8), six.at(0, 440, 0.3, 0.8) / 10);
}

// Loudness, surround, 3D and tone bypass, stored in the settings, act on what is heard.
TEST(ScenarioAmplifier, TheFeatureFlagsActOnTheSound)
{
    QTemporaryDir dir;
    writeLeftSine(dir.filePath("left.wav"), 50, 0.25);
    struct Case {
        const char* name;
        const char* settings;
    };
    const Case cases[] = {
        {"plain", ""},
        {"loudness", "  \"0003\": 1\n"},
        {"surround", "  \"0004\": 1\n"},
        {"3d", "  \"0005\": 1\n"},
        {"bass", "  \"0021\": 6\n"},
        {"bass-bypassed", "  \"0021\": 6\n  \"0006\": 1\n"},
    };
    QStringList files;
    for (const Case& c : cases) {
        files << dir.filePath(QString::fromLatin1(c.name) + ".yaml");
        writeFile(files.back(), QByteArray("inputs: {1: left.wav}\naudio-out: ") + c.name +
                                    ".wav\nsettings:\n  \"0002\": 1\n  \"0020\": 65516  # volume -20\n" +
                                    c.settings + "steps:\n  - hold: {button: Stby, for: 120ms}\n  - wait: 1.5s\n");
    }
    QString said;
    ASSERT_EQ(play(files, dir.filePath("out"), &said), 0) << said.toStdString();
    auto level = [&](const char* name, int channel) {
        return readSound(dir.filePath(QStringLiteral("out/%1.wav").arg(QLatin1String(name)))).at(channel, 50, 1.0, 1.6);
    };
    const double left = level("plain", 0);
    EXPECT_NEAR(db(left / 0.25), -20, 0.2);
    EXPECT_LT(level("plain", 1), left / 1000);          // nothing on the right
    EXPECT_GT(db(level("loudness", 0) / left), 3);      // the lows lifted at a low volume
    EXPECT_GT(level("surround", 1), left / 10);         // the side signal spreads to the right
    EXPECT_NEAR(level("3d", 1), left / 2, left / 50);   // R = M - 2S = -L/2
    EXPECT_GT(db(level("bass", 0) / left), 3);
    EXPECT_NEAR(db(level("bass-bypassed", 0) / left), 0, 0.05);
}

TEST(ScenarioAmplifier, AnOutputThatCannotBeWrittenBreaksThePlay)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("out/blocked"), "a file where a folder should be");
    const QString file = dir.filePath("blocked.yaml");
    writeFile(file, "inputs: {1: tone:440}\naudio-out: blocked/amp.wav\nsteps:\n  - wait: 1s\n");
    QString said;
    EXPECT_EQ(play({file}, dir.filePath("out"), &said), 2);
    EXPECT_TRUE(said.contains(file + ":2:12: audio-out: cannot write " + dir.filePath("out/blocked/amp.wav")))
        << said.toStdString();
}

}  // namespace
