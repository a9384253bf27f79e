// Measures the desktop source on a running sound server (scripts/sound-figures.sh starts
// one with a null sink): how long a tone burst written to the default output takes to
// raise its band in the analyser's levels, then whether any captured frame is lost while
// another program plays, and the CPU the capture and the analysis take meanwhile.
// Usage: sound_probe SECONDS BURSTS [FILE]: FILE is played with paplay while capturing.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rate = 48000;
constexpr double BurstHz = 2000;

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// A playback stream with a short buffer, as a desktop player with low latency has.
pa_simple* openPlayer()
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, Rate, 2};
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = Rate / 100 * 8;  // 10 ms
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    pa_simple* s =
        pa_simple_new(nullptr, "sound_probe", PA_STREAM_PLAYBACK, nullptr, "burst", &spec, nullptr, &attr, &error);
    if (!s)
        std::fprintf(stderr, "sound_probe: cannot play: %s\n", pa_strerror(error));
    return s;
}

void write(pa_simple* s, double hz, double amplitude, int ms, uint64_t& phase)
{
    std::vector<float> block(static_cast<size_t>(Rate / 1000 * ms) * 2);
    for (size_t n = 0; n < block.size() / 2; ++n, ++phase) {
        const float v = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * phase / Rate));
        block[2 * n] = block[2 * n + 1] = v;
    }
    pa_simple_write(s, block.data(), block.size() * sizeof(float), nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int bursts = argc > 2 ? std::atoi(argv[2]) : 20;
    const std::string music = argc > 3 ? argv[3] : "";
    sound::SoundEngine engine;
    std::string error;
    engine.select(sound::DesktopChoice, &error);
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (engine.status().state != sound::SourceState::Live && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (engine.status().state != sound::SourceState::Live) {
        std::fprintf(stderr, "sound_probe: desktop not live: %s\n", engine.status().text);
        return 1;
    }
    pa_simple* player = openPlayer();
    if (!player)
        return 1;

    // Latency: silence, then a burst written in 10 ms blocks while the levels are watched.
    const int band = sound::bandOf(BurstHz);
    std::vector<double> delays;
    uint64_t phase = 0;
    for (int b = 0; b < bursts; ++b) {
        for (int i = 0; i < 40; ++i)  // 400 ms of silence: the band falls to nothing
            write(player, BurstHz, 0.0, 10, phase);
        pa_simple_drain(player, nullptr);
        sound::Levels levels;
        const auto start = Clock::now();
        std::atomic<bool> seen{false};
        double delay = -1;
        std::thread watcher([&] {
            while (!seen) {
                if (engine.levels(levels) && levels[0][band] > 128) {  // half-way up the scale
                    delay = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    seen = true;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        for (int i = 0; i < 30 && !seen; ++i)
            write(player, BurstHz, 0.5, 10, phase);
        const auto limit = Clock::now() + std::chrono::seconds(1);
        while (!seen && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seen = true;
        watcher.join();
        if (delay >= 0)
            delays.push_back(delay);
    }
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::fprintf(stderr, "sound_probe: no burst was seen\n");
        return 1;
    }
    std::printf("burst to levels (ms), %zu of %d bursts: min %.1f, median %.1f, max %.1f\n", delays.size(), bursts,
                delays.front(), delays[delays.size() / 2], delays.back());

    pa_simple_free(player);

    // Lost frames and CPU: the engine captures for the given time while another program
    // plays; this process does nothing else.
    const std::string pidFile = "/tmp/sound_probe_player." + std::to_string(getpid());
    if (!music.empty())
        std::system(("paplay '" + music + "' & echo $! > " + pidFile).c_str());
    const uint64_t received0 = engine.framesReceived();
    const uint64_t lost0 = engine.lostFrames();
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = cpuSeconds() - cpu0;
    if (!music.empty()) {
        if (FILE* f = std::fopen(pidFile.c_str(), "r")) {
            int pid = 0;
            if (std::fscanf(f, "%d", &pid) == 1 && pid > 0)
                kill(pid, SIGTERM);
            std::fclose(f);
        }
        std::remove(pidFile.c_str());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const uint64_t received = engine.framesReceived() - received0;
    std::printf("over %.1f s: %llu frames captured (%.4f of real time), %llu lost\n", wall,
                static_cast<unsigned long long>(received), received / (wall * Rate),
                static_cast<unsigned long long>(engine.lostFrames() - lost0));
    std::printf("CPU of capture and analysis: %.2f %% of one core\n", 100 * cpu / wall);
    return 0;
}
