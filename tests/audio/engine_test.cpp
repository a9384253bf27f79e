// The engine without a sound server: a file played in real time, a bad file, a server that
// is not there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "audio/engine.h"
#include "soundfiles.h"

namespace {

// Polls until the condition holds, for at most the given time (a deadline, not a timing).
bool eventually(const std::function<bool()>& condition, int ms = 5000)
{
    // The deadline is fixed once on the steady clock, so a change of the wall clock during a test
    // neither shortens nor stretches the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline: a condition that came true during the final sleep still
    // counts, and a time of 0 ms still evaluates it once.
    return condition();
}

TEST(SoundEngine, PlaysAFileInALoopAndHandsOverItsLevels)
{
    const std::string path = soundtest::sox("short-tone.wav", "-r 44100 -c 2 -b 16", "synth 0.2 sine 1000 gain -6");
    sound::SoundEngine engine;
    sound::Levels levels{};
    EXPECT_FALSE(engine.levels(levels)) << "test levels until a source is chosen";
    std::string error;
    ASSERT_TRUE(engine.select(path, &error)) << error;
    EXPECT_EQ(engine.choice(), path);
    const int band = sound::bandOf(1000);
    // The levels are filled anew on each poll, and the band is read only after levels() has
    // answered true, so no stale value can pass.
    EXPECT_TRUE(eventually([&] { return engine.levels(levels) && levels[0][band] > 220; }));
    EXPECT_EQ(engine.status().state, sound::SourceState::Live);
    EXPECT_STREQ(engine.status().text, "short-tone.wav");
    // Still there after several loops of the 0.2 s file.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(engine.levels(levels));
    EXPECT_GT(levels[0][band], 220);
    // This is 26460 frames, 0.6 s at 44100 Hz. The file holds 8820, so the count needs several
    // loops; the 700 ms sleep leaves some slack.
    EXPECT_GT(engine.framesReceived(), 44100u * 6 / 10);

    ASSERT_TRUE(engine.select(sound::TestChoice, &error));
    EXPECT_FALSE(engine.levels(levels));
    EXPECT_EQ(engine.status().state, sound::SourceState::Off);
}

TEST(SoundEngine, ABadFileLeavesTheTestLevelsAndSaysWhy)
{
    // The bytes open with the FLAC stream marker, so the file looks like FLAC at first and fails
    // in what follows.
    const std::string path = soundtest::writeFile("broken.flac", "fLaC and then nothing that decodes");
    sound::SoundEngine engine;
    std::string error;
    EXPECT_FALSE(engine.select(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine.choice(), sound::TestChoice);
    EXPECT_EQ(engine.status().state, sound::SourceState::Off);
    EXPECT_EQ(std::string(engine.status().text), path + ": " + error);
    sound::Levels levels;
    EXPECT_FALSE(engine.levels(levels));
}

TEST(SoundEngine, WithoutASoundServerTheSourceWaitsAndSaysWhy)
{
    // Set before the engine is made, and pointing at a socket path in the test folder where no
    // server listens.
    setenv("PULSE_SERVER", ("unix:" + soundtest::folder() + "/no-server").c_str(), 1);
    for (const char* choice : {sound::DesktopChoice, sound::InputChoice}) {
        sound::SoundEngine engine;
        std::string error;
        // A missing server is no failure of select(): the choice is kept, and the reason turns up
        // later in the status text.
        ASSERT_TRUE(engine.select(choice, &error)) << error;
        EXPECT_EQ(engine.choice(), choice);
        EXPECT_TRUE(eventually([&] {
            return std::string(engine.status().text).find("no sound server") != std::string::npos;
        })) << engine.status().text;
        EXPECT_EQ(engine.status().state, sound::SourceState::Waiting);
        sound::Levels levels;
        EXPECT_FALSE(engine.levels(levels));
    }
    unsetenv("PULSE_SERVER");
}

}  // namespace
