// What the spectrum analysis costs: one analysis period of stereo sound pushed through the
// decimators and analysed, as the engine does it, at the rates a source delivers.
// The counter x_realtime is how many times faster than real time it runs: the share of one
// core the analysis takes is its inverse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/analyser.h"
#include "audio/engine.h"

namespace {

void AnalyseOnePeriod(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    sound::Analyser analyser(rate);
    // A second of a chord with some noise, so no band is trivially empty.
    const size_t frames = static_cast<size_t>(rate);
    std::vector<float> sound(2 * frames);
    uint32_t seed = 1;
    for (size_t n = 0; n < frames; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const double t = n / rate;
        const double noise = (static_cast<double>(seed >> 8) / (1u << 24) - 0.5) * 0.01;
        sound[2 * n] =
            static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 2750 * t) + noise);
        sound[2 * n + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * 330 * t) + noise);
    }
    constexpr int PeriodMs = sound::SoundEngine::AnalysisPeriodMs;
    const size_t block = static_cast<size_t>(rate * PeriodMs / 1000);
    size_t at = 0;
    sound::Levels levels;
    for (auto _ : state) {
        analyser.push(&sound[2 * at], block);
        analyser.analyse(levels);
        benchmark::DoNotOptimize(levels);
        at = at + 2 * block > frames ? 0 : at + block;
    }
    // Seconds of sound analysed per second of CPU: one core's share is its inverse.
    state.counters["x_realtime"] =
        benchmark::Counter(PeriodMs / 1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AnalyseOnePeriod)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
