// The sound-server sources against a real PulseAudio that the test starts itself: a
// per-user daemon in a temporary runtime folder with a null sink as the default output.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "audio/engine.h"
#include "soundfiles.h"

namespace {

bool eventually(const std::function<bool()>& condition, int ms = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime = soundtest::folder() + "/runtime";
        run("mkdir -p '" + runtime + "'");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        unsetenv("PULSE_SERVER");
        ASSERT_TRUE(startServer());
    }

    void TearDown() override { stopServer(); }

    bool startServer()
    {
        const int rc =
            run("pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes"
                " --log-target=file:'" +
                soundtest::folder() +
                "/pulse.log' -L module-native-protocol-unix"
                " -L 'module-null-sink sink_name=speakers rate=48000 channels=2'"
                " -L module-always-sink");
        return rc == 0 && eventually([] { return run("pactl info") == 0; });
    }

    void stopServer()
    {
        std::ifstream pidFile(runtime + "/pulse/pid");
        int pid = 0;
        if (pidFile >> pid && pid > 0) {
            kill(pid, SIGTERM);
            eventually([pid] { return kill(pid, 0) != 0; });
        }
    }

    std::string runtime;
};

TEST_F(SoundServer, DesktopHearsWhatTheDefaultOutputPlays)
{
    sound::SoundEngine engine;
    std::string error;
    ASSERT_TRUE(engine.select(sound::DesktopChoice, &error)) << error;
    ASSERT_TRUE(eventually([&] { return engine.status().state == sound::SourceState::Live; })) << engine.status().text;
    EXPECT_STREQ(engine.status().text, "speakers.monitor");

    const std::string tone = soundtest::sox("desktop-tone.wav", "-r 44100 -c 2 -b 16", "synth 3 sine 2000 gain -6");
    const std::string pidFile = soundtest::folder() + "/paplay.pid";
    ASSERT_EQ(std::system(("paplay '" + tone + "' & echo $! > '" + pidFile + "'").c_str()), 0);
    const int band = sound::bandOf(2000);
    sound::Levels levels{};
    EXPECT_TRUE(eventually([&] { return engine.levels(levels) && levels[0][band] > 220 && levels[1][band] > 220; }));
    EXPECT_LT(levels[0][sound::bandOf(200)], 10);
    EXPECT_EQ(engine.lostFrames(), 0u);
    int player = 0;
    if (std::ifstream(pidFile) >> player && player > 0)
        kill(player, SIGTERM);
}

TEST_F(SoundServer, InputRecordsTheDefaultSource)
{
    ASSERT_EQ(run("pactl load-module module-null-source source_name=mic"), 0);
    ASSERT_EQ(run("pactl set-default-source mic"), 0);
    sound::SoundEngine engine;
    std::string error;
    ASSERT_TRUE(engine.select(sound::InputChoice, &error)) << error;
    ASSERT_TRUE(eventually([&] { return engine.status().state == sound::SourceState::Live; })) << engine.status().text;
    EXPECT_STREQ(engine.status().text, "mic");
    // A null source records silence.
    EXPECT_TRUE(eventually([&] { return engine.framesReceived() > 4800; }));
    sound::Levels levels;
    ASSERT_TRUE(engine.levels(levels));
    for (int b = 0; b < sound::Bands; ++b)
        ASSERT_EQ(levels[0][b] | levels[1][b], 0) << "band " << b;
}

TEST_F(SoundServer, WhenTheServerGoesAwayTheSourceSaysSoAndComesBackWithIt)
{
    sound::SoundEngine engine;
    std::string error;
    ASSERT_TRUE(engine.select(sound::DesktopChoice, &error)) << error;
    ASSERT_TRUE(eventually([&] { return engine.status().state == sound::SourceState::Live; }));

    stopServer();
    EXPECT_TRUE(eventually([&] { return engine.status().state == sound::SourceState::Waiting; }));
    EXPECT_NE(std::string(engine.status().text).find("went away"), std::string::npos) << engine.status().text;
    sound::Levels levels;
    EXPECT_FALSE(engine.levels(levels));
    // Still not there a retry later: it says so, with the reason.
    EXPECT_TRUE(eventually([&] {
        return std::string(engine.status().text).find("no sound server") != std::string::npos;
    })) << engine.status().text;
    EXPECT_NE(std::string(engine.status().text).find("went away"), std::string::npos) << engine.status().text;

    ASSERT_TRUE(startServer());
    EXPECT_TRUE(eventually([&] { return engine.status().state == sound::SourceState::Live; })) << engine.status().text;
    EXPECT_STREQ(engine.status().text, "speakers.monitor");
    EXPECT_TRUE(engine.levels(levels));
}

}  // namespace
