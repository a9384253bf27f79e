// The chain on a real PulseAudio that each test starts itself (a per-user
// daemon in a temporary runtime folder, a null sink "speakers" as the default
// output): the virtual output device, and the output playing what the chain
// renders, captured from the default output's monitor.
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/chain.h"
#include "audio/chainamplifier.h"
#include "audio/chainserver.h"
#include "tests/chain/measure.h"
#include "tests/support/soundserver.h"

namespace {

using soundtest::eventually;
using soundtest::run;

std::string output(const std::string& command)
{
    std::string text;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p) != nullptr) {
            text += buffer;
        }
        pclose(p);
    }
    return text;
}

class ChainServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(mkdtemp(folder), nullptr);
        server = std::make_unique<soundtest::SoundServer>(folder);
        ASSERT_TRUE(startServer());
    }

    void TearDown() override
    {
        server.reset();
        run(std::string("rm -rf '") + folder + "'");
    }

    bool startServer() { return server->start(); }
    void stopServer() { server->stop(); }

    static bool sinkListed()
    {
        return output("pactl list short sinks").find(chain::VirtualSink::Name) != std::string::npos;
    }

    // Seconds of what the default output plays, interleaved stereo.
    static std::vector<float> capture(double seconds)
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, chain::SampleRate, 2};
        int error = 0;
        pa_simple* in = pa_simple_new(nullptr, "chain test", PA_STREAM_RECORD, "speakers.monitor", "capture", &spec,
                                      nullptr, nullptr, &error);
        std::vector<float> samples(2 * static_cast<size_t>(seconds * chain::SampleRate));
        if (in == nullptr || pa_simple_read(in, samples.data(), samples.size() * sizeof(float), &error) < 0) {
            ADD_FAILURE() << "cannot capture speakers.monitor: " << error;
        }
        if (in != nullptr) {
            pa_simple_free(in);
        }
        return samples;
    }

    // Level in dBFS of a tone in the left channel: the median of the 10 ms
    // windows that hold sound, so windows a busy machine left silent (an
    // underrun) do not count; -inf when none does.
    static double level(const std::vector<float>& x, double hz)
    {
        const int window = chain::SampleRate / 100;
        std::vector<double> levels;
        for (int at = 0; at + window <= static_cast<int>(x.size() / 2); at += window) {
            double p = 0;
            for (int i = at; i < at + window; ++i) {
                p = std::max(p, std::fabs(static_cast<double>(x[2 * static_cast<size_t>(i)])));
            }
            if (p > 1e-4) {
                levels.push_back(measure::amplitudeAt(x, 2, 0, hz, at, at + window));
            }
        }
        if (levels.empty()) {
            return -std::numeric_limits<double>::infinity();
        }
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        return measure::db(levels[levels.size() / 2]);
    }

    // The tone's level in half a second of the monitor; a busy machine may
    // starve the output for a while, so a silent capture is taken again.
    static double heard(double hz)
    {
        double db = -std::numeric_limits<double>::infinity();
        for (int attempt = 0; attempt < 5 && std::isinf(db); ++attempt) {
            db = level(capture(0.5), hz);
        }
        return db;
    }

    static double peak(const std::vector<float>& x)
    {
        double p = 0;
        for (float v : x) {
            p = std::max(p, std::fabs(static_cast<double>(v)));
        }
        return p;
    }

    char folder[32] = "/tmp/chain-server-XXXXXX";
    std::unique_ptr<soundtest::SoundServer> server;
};

TEST_F(ChainServer, TheVirtualOutputDeviceLivesAsLongAsTheProgram)
{
    {
        chain::VirtualSink sink;
        ASSERT_TRUE(eventually([&] { return sink.present() && sinkListed(); }));
        EXPECT_NE(output("pactl list sinks").find("Description: Sonorel amplifier"), std::string::npos);
        EXPECT_NE(output("pactl list short sources").find(chain::VirtualSink::Monitor), std::string::npos);

        // The server restarts: the device comes back.
        stopServer();
        ASSERT_TRUE(eventually([&] { return !sink.present(); }));
        ASSERT_TRUE(startServer());
        ASSERT_TRUE(eventually([&] { return sink.present() && sinkListed(); }));
    }
    EXPECT_FALSE(sinkListed());
}

// A process that waits until it is killed, reaped when it goes out of scope.
struct Sleeper {
    Sleeper() : pid(fork())
    {
        if (pid == 0) {
            pause();
            _exit(0);
        }
    }
    ~Sleeper() { reap(); }
    void reap()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    pid_t pid;
};

// The maker's pid written on the device "sonorel_amplifier", or "" when the
// device is missing or says none.
std::string ownerOnServer()
{
    const std::string sinks = output("pactl list sinks");
    const size_t at = sinks.find(std::string("Name: ") + chain::VirtualSink::Name);
    if (at == std::string::npos) {
        return {};
    }
    const std::string key = std::string(chain::VirtualSink::OwnerPid) + " = \"";
    const size_t p = sinks.find(key, at);
    const size_t next = sinks.find("Name: ", at + 1);
    if (p == std::string::npos || p > next) {
        return {};
    }
    return sinks.substr(p + key.size(), sinks.find('"', p + key.size()) - p - key.size());
}

// A device left on the server as a copy of the program that is gone, or
// another that still runs, leaves it; the token's boot or namespace part
// tells whether this machine can judge the pid.
TEST_F(ChainServer, ADeviceLeftByAGoneCopyIsMadeAnewAndAnotherCopysIsLeftAlone)
{
    const std::string me = std::to_string(getpid());
    Sleeper dead;
    const std::string deadPid = std::to_string(dead.pid);
    const std::string deadToken = chain::processToken(dead.pid);
    // Start times count in ticks of the clock: the live one starts in a later tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Sleeper live;
    const std::string liveToken = chain::processToken(live.pid);
    ASSERT_FALSE(liveToken.empty());
    ASSERT_NE(liveToken, deadToken);
    dead.reap();
    ASSERT_TRUE(chain::processToken(std::stol(deadPid)).empty());
    const std::string elsewhere = "0-other-boot" + deadToken.substr(deadToken.find('/'));

    struct Case {
        const char* what;
        std::string pid;  // empty: a device without a maker's marks
        std::string token;
        bool replaced;
    };
    const Case cases[] = {
        {"a killed copy", deadPid, deadToken, true},
        {"a running copy", std::to_string(live.pid), liveToken, false},
        {"a pid now used by another process", std::to_string(live.pid), deadToken, true},
        {"another machine", deadPid, elsewhere, false},
        {"made by hand", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string properties = "device.description=Left";
        if (!c.pid.empty()) {
            properties += std::string(" ") + chain::VirtualSink::OwnerPid + "=" + c.pid + " " +
                          chain::VirtualSink::OwnerToken + "=" + c.token;
        }
        ASSERT_EQ(run("pactl load-module module-null-sink sink_name=sonorel_amplifier \"sink_properties='" +
                      properties + "'\""),
                  0);
        ASSERT_EQ(ownerOnServer(), c.pid);
        {
            chain::VirtualSink sink;
            ASSERT_TRUE(eventually([&] { return sink.present(); }));
            EXPECT_EQ(ownerOnServer(), c.replaced ? me : c.pid);
        }
        // The copy's own device goes when it does; another's stays.
        EXPECT_EQ(sinkListed(), !c.replaced);
        run("pactl unload-module $(pactl list short modules | awk '/sink_name=sonorel_amplifier/ {print $1}')");
        ASSERT_FALSE(sinkListed());
    }
}

TEST_F(ChainServer, WithNoServerTheSinkWaitsAndComesWhenTheServerDoes)
{
    stopServer();
    chain::VirtualSink sink;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sink.state(), chain::LinkState::Waiting);
    EXPECT_FALSE(sink.present());
    ASSERT_TRUE(startServer());
    EXPECT_TRUE(eventually([&] { return sink.present() && sinkListed(); }));
}

// A sine at -12 dBFS through the chain, with settings handed over as the host does.
class ToneThroughChain : public chain::Renderer {
public:
    static constexpr double Hz = 1000;
    static constexpr double Amplitude = 0.25;  // -12 dBFS

    int render(float* out, int frames, int) override
    {
        chain::Settings s;
        if (mailbox.take(s)) {
            processor.set(s);
        }
        for (int i = 0; i < frames; ++i, ++n) {
            const float v = static_cast<float>(Amplitude * std::sin(2 * measure::Pi * Hz * n / chain::SampleRate));
            out[2 * i] = out[2 * i + 1] = v;
        }
        processor.process(out, out, frames);
        return frames;
    }

    chain::SettingsMailbox mailbox;

private:
    chain::Processor processor;
    long n = 0;
};

TEST_F(ChainServer, TheOutputPlaysWhatTheChainMakesOfIt)
{
    ToneThroughChain tone;
    chain::Settings s;
    s.volumeDb = -10;
    tone.mailbox.publish(s);
    chain::ServerOutput out(tone, 2);
    ASSERT_TRUE(eventually([&] { return out.framesPlayed() > chain::SampleRate / 2; }));

    EXPECT_NEAR(heard(ToneThroughChain::Hz), -12 - 10, 0.1);

    s.volumeDb = -30;
    tone.mailbox.publish(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NEAR(heard(ToneThroughChain::Hz), -12 - 30, 0.1);

    s.mute = true;
    tone.mailbox.publish(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(peak(capture(0.5)), 0.0);
}

TEST_F(ChainServer, MusicPlayedIntoTheAmplifierComesOutProcessed)
{
    chain::Amplifier amplifier(2, true);
    chain::Settings s;
    s.volumeDb = -6;
    amplifier.set(s);
    ASSERT_TRUE(eventually([&] { return amplifier.devicePresent(); }));

    // A player sends a -12 dBFS tone to "Sonorel amplifier".
    const std::string tone = std::string(folder) + "/tone.wav";
    ASSERT_EQ(run("sox -D -n -r 48000 -c 2 -b 32 -e float '" + tone + "' synth 30 sine 500 gain -12"), 0);
    const std::string pid = std::string(folder) + "/paplay.pid";
    ASSERT_EQ(std::system(("paplay -d sonorel_amplifier '" + tone + "' & echo $! > '" + pid + "'").c_str()), 0);
    ASSERT_TRUE(eventually([&] { return level(capture(0.2), 500) > -30; }));
    EXPECT_NEAR(heard(500), -12 - 6, 0.1);

    s.volumeDb = -26;
    amplifier.set(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NEAR(heard(500), -12 - 26, 0.1);

    s.mute = true;
    amplifier.set(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(peak(capture(0.5)), 0.0);
    std::ifstream pidFile(pid);
    int player = 0;
    if (pidFile >> player && player > 0) {
        kill(player, SIGTERM);
    }
}

}  // namespace
