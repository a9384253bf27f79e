// The window's amplifier against a real PulseAudio that each test starts
// itself, with a null sink "speakers" as the default output: a tone played
// into "Sonorel amplifier" comes out of the speakers at the level the panel
// sets, and not at all on mute, in stand-by or from another input; with no
// server the panel works and the status bar says the amplifier is silent.
#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

#include "app/amp.h"
#include "audio/chain.h"
#include "chain/measure.h"
#include "core/params.h"
#include "core/remote.h"
#include "devview/devicestate.h"
#include "devview/devmenu.h"
#include "models/audio.h"
#include "panel.h"
#include "program.h"
#include "serverwindow.h"
#include "sound/amplifiercontrol.h"
#include "store/settingsstore.h"
#include "support/soundserver.h"

namespace {

using panel::Panel;
using soundtest::eventually;

constexpr double Hz = 1000;
const double Silent = -std::numeric_limits<double>::infinity();

class AmplifierSound : public ServerWindowTest {
protected:
    void TearDown() override
    {
        int player = 0;
        if (std::ifstream(dir.filePath("paplay.pid").toStdString()) >> player && player > 0)
            kill(player, SIGTERM);
    }

    AmplifierControl& amplifier() { return *panel.window().amplifier(); }
    QString dock(const char* item) { return panel.window().developer()->deviceState()->value(item); }

    // A 1 kHz sine at -12 dBFS played into the virtual device for a while.
    void playTone()
    {
        const std::string tone = dir.filePath("tone.wav").toStdString();
        ASSERT_EQ(soundtest::run("sox -D -n -r 48000 -c 2 -b 16 '" + tone + "' synth 30 sine 1000 gain -12"), 0);
        const std::string pid = dir.filePath("paplay.pid").toStdString();
        ASSERT_EQ(std::system(("paplay -d sonorel_amplifier '" + tone + "' & echo $! > '" + pid + "'").c_str()), 0);
    }

    // A server, the amplifier playing on it, the tone played into its device
    // and the panel awake.
    void playToneAwake()
    {
        ASSERT_TRUE(server.start());
        panel.window().startAmplifier(2, true);
        ASSERT_TRUE(waitFor([&] {
            return amplifier().amplifier().devicePresent() &&
                   amplifier().status().state == AmplifierControl::State::Playing;
        }));
        playTone();
        panel.wake();
    }

    // Seconds of the speakers' monitor, interleaved stereo.
    static std::vector<float> capture(double seconds)
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, chain::SampleRate, 2};
        int error = 0;
        pa_simple* in = pa_simple_new(nullptr, "amplifier test", PA_STREAM_RECORD, "speakers.monitor", "capture", &spec,
                                      nullptr, nullptr, &error);
        std::vector<float> samples(2 * static_cast<size_t>(seconds * chain::SampleRate));
        if (in == nullptr || pa_simple_read(in, samples.data(), samples.size() * sizeof(float), &error) < 0)
            ADD_FAILURE() << "cannot capture speakers.monitor: " << error;
        if (in != nullptr)
            pa_simple_free(in);
        return samples;
    }

    // The tone's level in dBFS in the left channel: the median of the 10 ms
    // windows that hold sound, so that windows a busy machine left silent do
    // not count; -inf when none does.
    static double level(const std::vector<float>& x, double hz = Hz)
    {
        const int window = chain::SampleRate / 100;
        std::vector<double> levels;
        for (int at = 0; at + window <= static_cast<int>(x.size() / 2); at += window) {
            double p = 0;
            for (int i = at; i < at + window; ++i)
                p = std::max(p, std::fabs(static_cast<double>(x[2 * static_cast<size_t>(i)])));
            if (p > 1e-4)
                levels.push_back(measure::amplitudeAt(x, 2, 0, hz, at, at + window));
        }
        if (levels.empty())
            return Silent;
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        return measure::db(levels[levels.size() / 2]);
    }

    // Heard once it reaches the level expected (a busy machine may still be
    // in the glide or starve a capture): the last of a few captures.
    static double heardAt(double expected)
    {
        double db = Silent;
        for (int attempt = 0; attempt < 8 && !(std::fabs(db - expected) < 1.0); ++attempt)
            db = level(capture(0.4));
        return db;
    }
    // Expected silent: one capture, no sound in its part after what was on
    // its way (the output's buffer, the monitor's) when the change came.
    static double heardOnce()
    {
        std::vector<float> x = capture(0.5);
        x.erase(x.begin(), x.begin() + 2 * chain::SampleRate / 5);
        return level(x);
    }

    // Input 1 is the Computer input of the factory settings.
    Panel panel{{{ParamId::AudioInput, 1}}};
};

TEST_F(AmplifierSound, TheSpeakersFollowVolumeMuteInputAndStandby)
{
    ASSERT_TRUE(server.start());
    panel.window().startAmplifier(2, true);
    ASSERT_TRUE(waitFor([&] {
        return amplifier().amplifier().devicePresent() &&
               amplifier().status().state == AmplifierControl::State::Playing;
    }));
    EXPECT_TRUE(waitFor([&] { return amplifier().lastMessage().startsWith("Amplifier: sound on"); }))
        << amplifier().lastMessage().toStdString();
    playTone();

    // Stand-by at start: nothing comes out.
    panel.frames(1);
    EXPECT_EQ(heardOnce(), Silent);

    panel.wake();
    ASSERT_EQ(audioState().data.currentInput, 1);
    const double full = heardAt(-12.0);
    EXPECT_NEAR(full, -12.0, 1.0);

    for (int i = 0; i < 10; ++i)
        panel.dial(-1);
    ASSERT_EQ(audioState().data.params[AudioParamIndex::Volume].value, -10);
    EXPECT_NEAR(heardAt(full - 10.0), full - 10.0, 1.0);

    panel.remoteKey(RemoteFunction::Mute);
    ASSERT_TRUE(audioState().data.mute);
    EXPECT_EQ(heardOnce(), Silent);
    panel.remoteKey(RemoteFunction::Mute);
    EXPECT_NEAR(heardAt(full - 10.0), full - 10.0, 1.0);

    // Another input plays silence; back on the Computer input, the tone again.
    panel.shortPress(panel::In);
    panel.shortPress(panel::In);
    ASSERT_EQ(audioState().data.currentInput, 2);
    EXPECT_EQ(heardOnce(), Silent);
    for (int i = 0; i < 3; ++i)
        panel.shortPress(panel::In);
    ASSERT_EQ(audioState().data.currentInput, 1);
    EXPECT_NEAR(heardAt(full - 10.0), full - 10.0, 1.0);

    // The device-state view shows the output.
    panel.window().developer()->deviceState()->refresh();
    EXPECT_TRUE(dock("amplifierOutput").startsWith("playing on the default output, stereo, "))
        << dock("amplifierOutput").toStdString();
    EXPECT_TRUE(dock("amplifierInput").contains("Sonorel amplifier"));
    EXPECT_TRUE(dock("amplifierNote").contains("no audible effect"));

    panel.shortPress(panel::Stby);
    EXPECT_EQ(heardOnce(), Silent);
}

// --input: a tone on the tuner's input, and the Computer input made silent.
TEST_F(AmplifierSound, BoundInputsPlayTheirSources)
{
    ASSERT_TRUE(server.start());
    panel.window().startAmplifier(2, true);
    panel.window().bindAmplifierInputs({"0=tone:440", "1=none", "4=tone:nonsense"});
    ASSERT_TRUE(waitFor([&] { return amplifier().status().state == AmplifierControl::State::Playing; }));
    playTone();
    panel.wake();
    ASSERT_EQ(audioState().data.currentInput, 1);
    EXPECT_EQ(heardOnce(), Silent);  // the device's 1 kHz is not heard

    panel.shortPress(panel::In);
    for (int i = 0; i < 3; ++i)
        panel.shortPress(panel::In);
    ASSERT_EQ(audioState().data.currentInput, 0);
    double db = Silent;
    for (int attempt = 0; attempt < 5 && std::isinf(db); ++attempt)
        db = level(capture(0.4), 440);
    EXPECT_NEAR(db, -12.0, 1.0);
    panel.window().developer()->deviceState()->refresh();
    EXPECT_EQ(dock("amplifierInput"), "a 440 Hz tone");
}

TEST_F(AmplifierSound, WithoutAServerThePanelWorksSilentlyUntilOneComes)
{
    panel.window().startAmplifier(2, true);
    ASSERT_TRUE(waitFor([&] { return !amplifier().lastMessage().isEmpty(); }));
    EXPECT_EQ(amplifier().lastMessage(), "Amplifier: no sound server; the panel works, silent");
    panel.window().developer()->deviceState()->refresh();
    EXPECT_EQ(dock("amplifierOutput"), "no sound server; silent");

    panel.wake();
    panel.dial(-1);
    EXPECT_EQ(audioState().data.params[AudioParamIndex::Volume].value, -1);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitFor([&] { return amplifier().lastMessage().startsWith("Amplifier: sound on"); }))
        << amplifier().lastMessage().toStdString();
    EXPECT_TRUE(waitFor([&] { return amplifier().amplifier().devicePresent(); }));
}

// The spectrum's band (0..127, log from 20 Hz to 20 kHz) that holds a frequency.
int bandOf(double hz) { return static_cast<int>(128 * std::log(hz / 20) / std::log(1000.0)); }

// The loudest band of the selected input's levels on the left channel; -1
// while the spectrum does not hear the input.
int loudestBand(AmplifierControl& a)
{
    sound::Levels levels;
    if (!a.spectrumHearsInput() || !a.inputLevels(levels))
        return -1;
    return static_cast<int>(std::max_element(levels[0], levels[0] + 128) - levels[0]);
}

// A tone, a file and the device on three inputs: each is heard when selected,
// and the spectrum shows the selected one; an input nothing binds shows the
// Sound menu's source (the test levels) and plays silence.
TEST_F(AmplifierSound, EachInputPlaysItsSourceAndTheSpectrumHearsIt)
{
    ASSERT_TRUE(server.start());
    const QString file = dir.filePath("low.wav");
    // 44.1 kHz mono: resampled, on both channels.
    ASSERT_EQ(soundtest::run("sox -D -n -r 44100 -c 1 -b 16 '" + file.toStdString() + "' synth 3 sine 250 gain -12"),
              0);
    panel.window().startAmplifier(2, true);
    panel.window().bindAmplifierInputs({"0=tone:440", "3=" + file});
    ASSERT_TRUE(waitFor([&] { return amplifier().status().state == AmplifierControl::State::Playing; }));
    ASSERT_TRUE(waitFor([&] { return amplifier().amplifier().devicePresent(); }));
    playTone();
    panel.wake();

    struct Case {
        int input;
        double hz;  // 0: silence
        bool ownSource;
    };
    const Case cases[] = {{1, Hz, true}, {0, 440, true}, {3, 250, true}, {2, 0, false}};
    for (const Case& c : cases) {
        audioSetInput(static_cast<uint8_t>(c.input));
        panel.frames(1);
        ASSERT_EQ(amplifier().spectrumHearsInput(), c.ownSource) << c.input;
        if (c.hz == 0) {
            waitFor([] { return false; }, 300);  // the fade and the output's buffer, on a busy machine
            EXPECT_EQ(heardOnce(), Silent) << c.input;
            continue;
        }
        double db = Silent;
        for (int attempt = 0; attempt < 5 && std::isinf(db); ++attempt)
            db = level(capture(0.4), c.hz);
        EXPECT_NEAR(db, -12.0, 1.0) << c.input;
        EXPECT_TRUE(waitFor([&] {
            panel.frames(1);
            return std::abs(loudestBand(amplifier()) - bandOf(c.hz)) <= 1;
        }))
            << c.input << ": band " << loudestBand(amplifier()) << ", not " << bandOf(c.hz);
    }
}

// The recording input is heard by the spectrum at once but played only once
// the Sound menu turns it on.
TEST_F(AmplifierSound, TheRecordingInputIsPlayedOnlyWhenTurnedOn)
{
    ASSERT_TRUE(server.start());
    // A microphone of its own: another null sink, whose monitor made a
    // recording source of its own is the default source.
    ASSERT_EQ(soundtest::run("pactl load-module module-null-sink sink_name=mic rate=48000 channels=2"), 0);
    ASSERT_EQ(soundtest::run("pactl load-module module-remap-source source_name=microphone master=mic.monitor"), 0);
    ASSERT_EQ(soundtest::run("pactl set-default-source microphone"), 0);
    const std::string tone = dir.filePath("mic.wav").toStdString();
    ASSERT_EQ(soundtest::run("sox -D -n -r 48000 -c 2 -b 16 '" + tone + "' synth 30 sine 440 gain -12"), 0);
    ASSERT_EQ(std::system(("paplay -d mic '" + tone + "' & echo $! > '" + dir.filePath("paplay.pid").toStdString() +
                           "'")
                              .c_str()),
              0);
    panel.window().startAmplifier(2, true);
    panel.window().bindAmplifierInputs({"0=input"});
    ASSERT_TRUE(waitFor([&] { return amplifier().status().state == AmplifierControl::State::Playing; }));
    panel.wake();
    audioSetInput(0);
    panel.frames(1);
    EXPECT_TRUE(waitFor([&] {
        panel.frames(1);
        return std::abs(loudestBand(amplifier()) - bandOf(440)) <= 1;
    }));
    EXPECT_EQ(level(capture(0.5), 440), Silent);
    EXPECT_TRUE(amplifier().hearsText().contains("not played"));

    amplifier().recordingAction()->trigger();
    ASSERT_TRUE(amplifier().amplifier().playingRecording());
    double db = Silent;
    for (int attempt = 0; attempt < 5 && std::isinf(db); ++attempt)
        db = level(capture(0.4), 440);
    EXPECT_NEAR(db, -12.0, 1.0);

    // The source stops delivering: the status bar says so, and again when it is back.
    ASSERT_EQ(soundtest::run("pactl suspend-sink mic 1"), 0);
    EXPECT_TRUE(waitFor([&] { return amplifier().lastMessage().contains("hears nothing from the recording input"); }))
        << amplifier().lastMessage().toStdString();
    ASSERT_EQ(soundtest::run("pactl suspend-sink mic 0"), 0);
    EXPECT_TRUE(waitFor([&] { return amplifier().lastMessage().contains("hears the recording input again"); }))
        << amplifier().lastMessage().toStdString();
}

// The Sound menu binds an input and keeps it; Default forgets it; a kept text
// that names no source is ignored; the feature switches act and are stored
// where the device keeps them. No sound server is needed, nor an output: the
// spectrum hears the tone all the same.
TEST_F(AmplifierSound, TheSoundMenuBindsKeepsAndSwitches)
{
    SettingsStore* store = panel.window().settingsStore();
    store->setValue(AmplifierControl::keyOf(2), "tone:abc");
    store->setValue(AmplifierControl::keyOf(4), "desktop");
    panel.window().startAmplifier(2, false);
    AmplifierControl& a = amplifier();
    a.setAskers([](const QString&, const QString&) { return QString(); }, [](int) { return 440; });
    EXPECT_EQ(a.inputText(2).toStdString(), "the default: the Sound menu's source (test)");
    EXPECT_EQ(a.inputText(4).toStdString(), "desktop");

    a.inputsMenu()->findChild<QAction*>("amplifierInput3Choice3")->trigger();  // Tone...
    EXPECT_EQ(store->value(AmplifierControl::keyOf(3)).toString(), "tone:440");
    EXPECT_EQ(a.inputText(3).toStdString(), "tone:440");
    a.inputsMenu()->findChild<QAction*>("amplifierInput3Choice4")->trigger();  // File..., cancelled
    EXPECT_EQ(a.inputText(3).toStdString(), "tone:440");
    a.inputsMenu()->findChild<QAction*>("amplifierInput4Choice0")->trigger();  // Default
    EXPECT_FALSE(store->contains(AmplifierControl::keyOf(4)));

    panel.wake();
    EXPECT_EQ(a.inputText(1).toStdString(), "the default: sink");
    audioSetInput(3);
    panel.frames(1);
    EXPECT_EQ(a.amplifier().feeding(), chain::Amplifier::Feed::Tone);
    EXPECT_EQ(a.amplifier().toneHz(), 440.0f);
    EXPECT_TRUE(waitFor([&] {
        panel.frames(1);
        return loudestBand(a) == bandOf(440);
    }));

    struct Feature {
        int action;
        uint16_t param;
        bool AudioData::*flag;
    };
    const Feature features[] = {{0, ParamId::Loudness, &AudioData::loudness},
                                {1, ParamId::Surround, &AudioData::surround},
                                {2, ParamId::Effect3d, &AudioData::effect3d},
                                {3, ParamId::ToneBypass, &AudioData::bypass}};
    for (const Feature& f : features) {
        const bool before = audioState().data.*f.flag;
        a.featureAction(f.action)->trigger();
        EXPECT_NE(audioState().data.*f.flag, before) << f.action;
        EXPECT_EQ(paramRead(f.param), before ? 0 : 1) << f.action;
    }
}

// A desktop that makes "Sonorel amplifier" the default output (choosing it in
// the sound settings does) must not have the amplifier play into itself: its
// output stays on another device and the device hears only the player.
TEST_F(AmplifierSound, TheOutputNeverPlaysIntoItsOwnDevice)
{
    ASSERT_NO_FATAL_FAILURE(playToneAwake());
    EXPECT_NEAR(heardAt(-12.0), -12.0, 1.0);

    ASSERT_EQ(soundtest::run("pactl set-default-sink sonorel_amplifier"), 0);
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents();
        usleep(20000);
    }
    EXPECT_NEAR(heardAt(-12.0), -12.0, 1.0);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, chain::SampleRate, 2};
    int error = 0;
    pa_simple* in = pa_simple_new(nullptr, "amplifier test", PA_STREAM_RECORD, "sonorel_amplifier.monitor", "capture",
                                  &spec, nullptr, nullptr, &error);
    ASSERT_NE(in, nullptr) << error;
    std::vector<float> x(2 * chain::SampleRate / 2);
    ASSERT_EQ(pa_simple_read(in, x.data(), x.size() * sizeof(float), &error), 0) << error;
    pa_simple_free(in);
    EXPECT_NEAR(level(x), -12.0, 1.0);  // the player alone, not the amplifier's output on top
}

// The sound server restarts while music plays: the status bar says it went
// and that the sound is back, the device is made again, and a player that
// plays into it again is heard.
TEST_F(AmplifierSound, AfterAServerRestartTheDeviceAndTheSoundComeBack)
{
    ASSERT_NO_FATAL_FAILURE(playToneAwake());
    ASSERT_EQ(audioState().data.currentInput, 1);
    EXPECT_NEAR(heardAt(-12.0), -12.0, 1.0);

    server.stop();
    EXPECT_TRUE(waitFor([&] { return amplifier().lastMessage().startsWith("Amplifier: no sound server"); }))
        << amplifier().lastMessage().toStdString();
    EXPECT_FALSE(amplifier().amplifier().devicePresent());

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitFor([&] { return amplifier().lastMessage().startsWith("Amplifier: sound on"); }))
        << amplifier().lastMessage().toStdString();
    ASSERT_TRUE(waitFor([&] { return amplifier().amplifier().devicePresent(); }));
    playTone();  // the first player went with the server
    // The input comes back with its capture, a second or so after the device,
    // and fades in.
    double db = Silent;
    EXPECT_TRUE(waitFor([&] { return std::fabs((db = level(capture(0.4))) + 12.0) < 1.0; })) << db;
}

// A recording input whose default source is the monitor of an output (as on
// a machine with no microphone) is refused: played back it would feed back.
TEST_F(AmplifierSound, TheRecordingInputRefusesAMonitor)
{
    ASSERT_TRUE(server.start());
    ASSERT_EQ(soundtest::run("pactl set-default-source speakers.monitor"), 0);
    panel.window().startAmplifier(2, true);
    panel.window().bindAmplifierInputs({"0=input"});
    ASSERT_TRUE(waitFor([&] { return amplifier().status().state == AmplifierControl::State::Playing; }));
    amplifier().playRecording(true);
    panel.wake();
    audioSetInput(0);
    panel.frames(1);
    EXPECT_TRUE(waitFor([&] { return amplifier().lastMessage().contains("monitor of an output"); }))
        << amplifier().lastMessage().toStdString();
    EXPECT_EQ(amplifier().amplifier().feederFrames(), 0u);
}

// Ctrl+C in the terminal, a logout or a kill: the program quits as when its
// window closes, and its device goes with it.
TEST_F(AmplifierSound, ASignalQuitsTheProgramAndTakesItsDeviceAway)
{
    ASSERT_TRUE(server.start());
    const auto listed = [] { return soundtest::run("pactl list short sinks | grep -q sonorel_amplifier") == 0; };
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess program;
        program.start(QStringLiteral(PANORIN_BINARY), {"--settings", dir.filePath("settings.ini")});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(program::catches(program.processId(), signal));
        ASSERT_TRUE(eventually(listed, 20000));
        kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(listed());
    }
}

}  // namespace
