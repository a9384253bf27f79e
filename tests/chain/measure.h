// Sines through the chain and the level of one frequency in what comes out.
#pragma once

#include <cmath>
#include <vector>

#include "audio/chain.h"

namespace measure {

constexpr double Pi = 3.14159265358979323846;
constexpr double Amplitude = 0.5;
// Filters settle in the first quarter second; the level is read in the next half.
constexpr int Settle = chain::SampleRate / 4;
constexpr int Length = Settle + chain::SampleRate / 2;

// Interleaved stereo sine at hz, each channel with its own amplitude.
inline std::vector<float> sine(double hz, int frames, double left = Amplitude, double right = Amplitude)
{
    std::vector<float> x(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double v = std::sin(2.0 * Pi * hz * i / chain::SampleRate);
        x[2 * i] = static_cast<float>(left * v);
        x[2 * i + 1] = static_cast<float>(right * v);
    }
    return x;
}

inline std::vector<float> render(chain::Processor& p, const std::vector<float>& in)
{
    const int frames = static_cast<int>(in.size() / 2);
    std::vector<float> out(static_cast<size_t>(frames) * p.outputChannels());
    p.process(in.data(), out.data(), frames);
    return out;
}

// Amplitude of the component at hz in one channel of interleaved samples,
// frames from..to: the least-squares fit of a cosine and a sine.
inline double amplitudeAt(const std::vector<float>& x, int channels, int channel, double hz, int from, int to)
{
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (int i = from; i < to; ++i) {
        const double w = 2.0 * Pi * hz * i / chain::SampleRate;
        const double c = std::cos(w), s = std::sin(w), y = x[static_cast<size_t>(i) * channels + channel];
        cc += c * c;
        ss += s * s;
        cs += c * s;
        yc += y * c;
        ys += y * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (yc * ss - ys * cs) / det;
    const double b = (ys * cc - yc * cs) / det;
    return std::hypot(a, b);
}

inline double db(double ratio) { return 20.0 * std::log10(ratio); }

// Gain in dB of each output channel of the settled chain for a sine at hz
// (left and right inputs scaled as given).
inline std::vector<double> gainsDb(const chain::Settings& settings, double hz, int outputChannels = 2,
                                   double left = Amplitude, double right = Amplitude)
{
    chain::Processor p(outputChannels);
    p.reset(settings);
    const std::vector<float> out = render(p, sine(hz, Length, left, right));
    std::vector<double> gains;
    for (int ch = 0; ch < outputChannels; ++ch) {
        gains.push_back(db(amplitudeAt(out, outputChannels, ch, hz, Settle, Length) / Amplitude));
    }
    return gains;
}

// Largest step between neighbouring samples of one channel, frames from..to.
inline double largestStep(const std::vector<float>& x, int channels, int channel, int from, int to)
{
    double largest = 0;
    for (int i = from + 1; i < to; ++i) {
        largest = std::fmax(largest, std::fabs(x[static_cast<size_t>(i) * channels + channel] -
                                               x[static_cast<size_t>(i - 1) * channels + channel]));
    }
    return largest;
}

}  // namespace measure
