// Cost of the processor chain: one second of sound in 10 ms blocks, stereo and
// 5.1, every control active. "cpu_per_sound_s" is the processor time one
// second of sound costs (20 ms would be 2 % of a core).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/chain.h"

namespace {

constexpr int Block = chain::SampleRate / 100;
constexpr int Blocks = 100;

chain::Settings everythingOn()
{
    chain::Settings s;
    s.inputGainDb = 6;
    s.bassDb = 8;
    s.middleDb = -4;
    s.trebleDb = 6;
    s.volumeDb = -20;
    s.preampDb = -3;
    s.balanceDb = 2;
    s.frontRearDb = -3;
    s.centerDb = -6;
    s.subwooferDb = -4;
    s.loudness = s.surround = s.effect3d = true;
    return s;
}

std::vector<float> music()
{
    std::vector<float> x(2 * Block * Blocks);
    for (size_t i = 0; i < x.size(); i += 2) {
        const double t = static_cast<double>(i / 2) / chain::SampleRate;
        x[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 110 * t) + 0.1 * std::sin(2 * M_PI * 3300 * t));
        x[i + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * 165 * t) + 0.1 * std::sin(2 * M_PI * 5100 * t));
    }
    return x;
}

// Arguments: output channels, and whether the volume moves every block (every
// glide and loudness filter then recomputes all the time).
void BM_ChainSecond(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    const bool moving = state.range(1) != 0;
    chain::Processor p(channels);
    chain::Settings s = everythingOn();
    p.reset(s);
    const std::vector<float> in = music();
    std::vector<float> out(static_cast<size_t>(channels) * Block);
    for (auto _ : state) {
        for (int b = 0; b < Blocks; ++b) {
            if (moving) {
                s.volumeDb = static_cast<float>(-20 - b % 20);
                p.set(s);
            }
            p.process(in.data() + 2 * Block * b, out.data(), Block);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Seconds of work per second of sound.
    state.counters["cpu_per_sound_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainSecond)
    ->ArgNames({"channels", "moving"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({6, 0})
    ->Args({6, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
