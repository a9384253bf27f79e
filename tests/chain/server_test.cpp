// The chain on a real PulseAudio that each test starts itself (a per-user
// daemon in a temporary runtime folder, a null sink "speakers" as the default
// output): the virtual output device, and the output playing what the chain
// renders, captured from the default output's monitor.
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/chain.h"
#include "audio/chainamplifier.h"
#include "audio/chainserver.h"
#include "tests/chain/measure.h"

namespace {

bool eventually(const std::function<bool()>& condition, int ms = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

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
        char folder[] = "/tmp/chain-server-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtime = folder;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        unsetenv("PULSE_SERVER");
        ASSERT_TRUE(startServer());
    }

    void TearDown() override
    {
        stopServer();
        run("rm -rf '" + runtime + "'");
    }

    bool startServer()
    {
        const int rc =
            run("pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes"
                " --log-target=file:'" +
                runtime +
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

    std::string runtime;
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

    void render(float* out, int frames) override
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
    const std::string tone = runtime + "/tone.wav";
    ASSERT_EQ(run("sox -D -n -r 48000 -c 2 -b 32 -e float '" + tone + "' synth 30 sine 500 gain -12"), 0);
    const std::string pid = runtime + "/paplay.pid";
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
