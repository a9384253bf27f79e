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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine.h"
#include "probesound.h"

namespace {

using Clock = std::chrono::steady_clock;
using probe::Rate;
constexpr double BurstHz = 2000;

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
    probe::TonePlayer player("sound_probe", BurstHz);
    if (!player.open())
        return 1;

    // Latency: silence, then a burst written in 10 ms blocks while the levels are watched.
    const int band = sound::bandOf(BurstHz);
    std::vector<double> delays;
    for (int b = 0; b < bursts; ++b) {
        player.write(0, 400);  // silence: the band falls to nothing
        player.drain();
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
            player.write(0.5, 10);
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

    // Lost frames and CPU: the engine captures for the given time while another program
    // plays; this process does nothing else.
    std::unique_ptr<probe::FilePlayer> other;
    if (!music.empty())
        other = std::make_unique<probe::FilePlayer>(music);
    const uint64_t received0 = engine.framesReceived();
    const uint64_t lost0 = engine.lostFrames();
    const double cpu0 = probe::cpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = probe::cpuSeconds() - cpu0;
    other.reset();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const uint64_t received = engine.framesReceived() - received0;
    std::printf("over %.1f s: %llu frames captured (%.4f of real time), %llu lost\n", wall,
                static_cast<unsigned long long>(received), received / (wall * Rate),
                static_cast<unsigned long long>(engine.lostFrames() - lost0));
    std::printf("CPU of capture and analysis: %.2f %% of one core\n", 100 * cpu / wall);
    return 0;
}
