// The sound-server sources against a real PulseAudio that the test starts itself: a
// per-user daemon in a temporary runtime folder with a null sink as the default output.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "audio/engine.h"
#include "soundfiles.h"
#include "support/soundserver.h"

namespace {

using soundtest::eventually;
using soundtest::run;

// The fixture gives each test a server of its own. GoogleTest builds a new fixture object per
// test, and a failed start in SetUp is fatal, so the test body is then skipped. Engines are locals
// of the body and so are destroyed before the server member.
class SoundServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    bool startServer() { return server.start(); }
    void stopServer() { server.stop(); }

    soundtest::SoundServer server{soundtest::folder()};
};

TEST_F(SoundServer, DesktopHearsWhatTheDefaultOutputPlays)
{
    sound::SoundEngine engine;
    std::string error;
    ASSERT_TRUE(engine.select(sound::DesktopChoice, &error)) << error;
    ASSERT_TRUE(eventually([&] { return engine.status().state == sound::SourceState::Live; })) << engine.status().text;
    // PulseAudio names the monitor of a sink after the sink plus ".monitor", so this shows that
    // the default output was picked.
    EXPECT_STREQ(engine.status().text, "speakers.monitor");

    const std::string tone = soundtest::sox("desktop-tone.wav", "-r 44100 -c 2 -b 16", "synth 3 sine 2000 gain -6");
    const std::string pidFile = soundtest::folder() + "/paplay.pid";
    // The shell starts the player in the background and returns at once. The 0 checked here is the
    // status of writing the pid file and says nothing about whether the tone plays; the levels
    // below show that.
    ASSERT_EQ(std::system(("paplay '" + tone + "' & echo $! > '" + pidFile + "'").c_str()), 0);
    const int band = sound::bandOf(2000);
    sound::Levels levels{};
    EXPECT_TRUE(eventually([&] { return engine.levels(levels) && levels[0][band] > 220 && levels[1][band] > 220; }));
    // A band far from the 2000 Hz tone has to stay low, otherwise noise over the whole range would
    // pass the check above.
    EXPECT_LT(levels[0][sound::bandOf(200)], 10);
    EXPECT_EQ(engine.lostFrames(), 0u);
    int player = 0;
    // The test for a positive number matters: kill() with 0 would signal the whole process group,
    // the test program included. An unreadable pid file leaves player at 0.
    if (std::ifstream(pidFile) >> player && player > 0)
        kill(player, SIGTERM);
}

TEST_F(SoundServer, InputRecordsTheDefaultSource)
{
    ASSERT_EQ(run("pactl load-module module-null-source source_name=mic"), 0);
    // The default has to be in place before the engine selects its input, so that it finds "mic"
    // when it connects.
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
    // The bitwise or is 0 only when both channels are 0, so one check per band covers the two.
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
    // The text now holds both parts: that the server went away and why the retry failed.
    EXPECT_NE(std::string(engine.status().text).find("went away"), std::string::npos) << engine.status().text;

    // There is no second select(): the same engine has to find the restarted server by itself.
    ASSERT_TRUE(startServer());
    EXPECT_TRUE(eventually([&] { return engine.status().state == sound::SourceState::Live; })) << engine.status().text;
    EXPECT_STREQ(engine.status().text, "speakers.monitor");
    EXPECT_TRUE(engine.levels(levels));
}

}  // namespace
