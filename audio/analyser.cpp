#include "audio/analyser.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sound {

namespace {

constexpr double LowestHz = 20.0;
constexpr double MinWindowSeconds = 0.040;
constexpr double MaxWindowSeconds = 0.250;
constexpr int MinLastLevelWindow = 64;  // below this many samples a further level gains nothing
constexpr double Pi = 3.14159265358979323846;

// Half-band low-pass for decimation by two: flat to a quarter of the output rate, at least
// 80 dB down from three quarters of it, so what a level reads (up to a quarter of its rate) is
// free of aliases. Kaiser-windowed sinc; every other tap but the centre is zero.
constexpr int HalfTaps = 11;  // taps -11..11
constexpr int Taps = 2 * HalfTaps + 1;

double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

struct HalfBand {
    float odd[(HalfTaps + 1) / 2];  // taps 1, 3, 5, ... (mirrored)
    HalfBand()
    {
        const double beta = 8.0;
        double sum = 0.5;
        double c[(HalfTaps + 1) / 2];
        for (int j = 0; j < (HalfTaps + 1) / 2; ++j) {
            const int n = 2 * j + 1;
            const double r = static_cast<double>(n) / (HalfTaps + 1);
            const double kaiser = besselI0(beta * std::sqrt(1 - r * r)) / besselI0(beta);
            c[j] = std::sin(Pi * n / 2) / (Pi * n) * kaiser;
            sum += 2 * c[j];
        }
        for (int j = 0; j < (HalfTaps + 1) / 2; ++j)
            odd[j] = static_cast<float>(c[j] / sum);
        centre = static_cast<float>(0.5 / sum);
    }
    float centre;
};

const HalfBand& halfBand()
{
    static const HalfBand h;
    return h;
}

size_t nextPowerOfTwo(size_t n)
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// One level of the pyramid: the newest samples of both channels at the level's rate, and
// the decimator that makes the next level from them.
struct Level {
    double rate = 0;
    int window = 0;  // Hann window length in samples
    int size = 0;    // transform size (window zero-padded)
    int firstBin = 0, lastBin = -1;
    kiss_fftr_cfg fft = nullptr;
    std::vector<float> hann;
    std::vector<float> ring[Channels];
    size_t mask = 0;
    size_t written = 0;
    // Input history of the decimator that feeds this level (levels 1 and up), kept twice
    // over so a run of Taps samples is always contiguous.
    float history[Channels][2 * Taps] = {};
    int historyPos = 0;
    bool odd = false;
};

struct BandPlan {
    int level = -1;
    int firstBin = 0, endBin = 0;
    double fullScale = 1;  // bin power of a full-scale sine at the band's centre
};

}  // namespace

double bandEdge(int band) { return LowestHz * std::pow(1000.0, band / static_cast<double>(Bands)); }
int bandOf(double hz)
{
    if (hz < LowestHz)
        return -1;
    const int band = static_cast<int>(std::floor(Bands * std::log10(hz / LowestHz) / 3));
    return band > Bands ? Bands : band;
}

double bandCentre(int band) { return LowestHz * std::pow(1000.0, (band + 0.5) / Bands); }

uint8_t levelOfDecibels(double d)
{
    const double level = 255.0 * (d + 60.0) / 60.0;
    if (!(level > 0))
        return 0;
    if (level >= 255)
        return 255;
    return static_cast<uint8_t>(std::lround(level));
}

struct Analyser::Impl {
    double rate;
    std::vector<Level> levels;
    BandPlan plan[Bands];
    std::vector<float> input;
    std::vector<kiss_fft_cpx> spectrum;
    std::vector<float> binPower;
    double power[Channels][Bands] = {};

    explicit Impl(double r) : rate(r)
    {
        // Levels down to where the bass bands live or the longest window gets too short.
        for (double lr = rate;; lr /= 2) {
            levels.emplace_back();
            levels.back().rate = lr;
            if (lr / 8 <= LowestHz || (lr / 2) * MaxWindowSeconds < MinLastLevelWindow)
                break;
        }
        const int count = static_cast<int>(levels.size());
        // A band is read on the most decimated level that holds its centre below a quarter
        // of the level's rate; the last level takes everything below.
        double narrowest[64];
        std::fill(narrowest, narrowest + count, 1e300);
        for (int b = 0; b < Bands; ++b) {
            if (bandEdge(b) >= rate / 2)
                continue;
            int l = count - 1;
            while (l > 0 && bandCentre(b) >= levels[l].rate / 4)
                --l;
            plan[b].level = l;
            narrowest[l] = std::min(narrowest[l], bandEdge(b + 1) - bandEdge(b));
        }
        size_t largest = 0;
        for (int l = 0; l < count; ++l) {
            Level& lv = levels[l];
            if (narrowest[l] > 1e299)
                continue;  // no band here: the level only feeds the next
            // Window: the main lobe (two bins wide at -6 dB) as wide as the narrowest band,
            // within the bounds; transform: at least two bins in the narrowest band.
            const double seconds = std::clamp(2.0 / narrowest[l], MinWindowSeconds, MaxWindowSeconds);
            lv.window = std::max(16, static_cast<int>(std::lround(seconds * lv.rate)));
            lv.size = static_cast<int>(nextPowerOfTwo(
                std::max<size_t>(lv.window, static_cast<size_t>(std::ceil(2 * lv.rate / narrowest[l])))));
            lv.fft = kiss_fftr_alloc(lv.size, 0, nullptr, nullptr);
            lv.hann.resize(lv.window);
            for (int n = 0; n < lv.window; ++n)
                lv.hann[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * Pi * (n + 0.5) / lv.window));
            largest = std::max<size_t>(largest, lv.size);
        }
        for (Level& lv : levels) {
            const size_t ring = nextPowerOfTwo(std::max(lv.window, 1));
            for (auto& r : lv.ring)
                r.assign(ring, 0.0f);
            lv.mask = ring - 1;
        }
        input.assign(largest, 0.0f);
        spectrum.resize(largest / 2 + 1);
        binPower.resize(largest / 2 + 1);

        for (int b = 0; b < Bands; ++b) {
            if (plan[b].level < 0)
                continue;
            Level& lv = levels[plan[b].level];
            const double binHz = lv.rate / lv.size;
            int first = static_cast<int>(std::ceil(bandEdge(b) / binHz));
            int end = static_cast<int>(std::ceil(bandEdge(b + 1) / binHz));
            end = std::min(end, lv.size / 2 + 1);
            if (end <= first)
                end = first + 1;
            plan[b].firstBin = first;
            plan[b].endBin = end;
            lv.firstBin = lv.lastBin < 0 ? first : std::min(lv.firstBin, first);
            lv.lastBin = std::max(lv.lastBin, end - 1);
        }
        calibrate();
    }

    ~Impl()
    {
        for (Level& lv : levels)
            kiss_fftr_free(lv.fft);
    }

    // What a full-scale sine at each band's centre gives in the band's bins, averaged over
    // two phases (the sine's mirror image near 0 Hz adds or takes a little by phase).
    void calibrate()
    {
        for (int b = 0; b < Bands; ++b) {
            if (plan[b].level < 0)
                continue;
            Level& lv = levels[plan[b].level];
            const double w = 2 * Pi * bandCentre(b) / lv.rate;
            double sum = 0;
            for (int phase = 0; phase < 2; ++phase) {
                std::fill(input.begin(), input.begin() + lv.size, 0.0f);
                for (int n = 0; n < lv.window; ++n)
                    input[n] = static_cast<float>(std::cos(w * n + phase * Pi / 2) * lv.hann[n]);
                kiss_fftr(lv.fft, input.data(), spectrum.data());
                for (int k = plan[b].firstBin; k < plan[b].endBin; ++k)
                    sum += double(spectrum[k].r) * spectrum[k].r + double(spectrum[k].i) * spectrum[k].i;
            }
            plan[b].fullScale = sum / 2;
        }
    }

    void put(size_t l, float left, float right)
    {
        Level& lv = levels[l];
        lv.ring[0][lv.written & lv.mask] = left;
        lv.ring[1][lv.written & lv.mask] = right;
        ++lv.written;
        if (l + 1 >= levels.size())
            return;
        Level& next = levels[l + 1];
        const int p = next.historyPos;
        next.history[0][p] = next.history[0][p + Taps] = left;
        next.history[1][p] = next.history[1][p + Taps] = right;
        next.historyPos = p + 1 == Taps ? 0 : p + 1;
        next.odd = !next.odd;
        if (next.odd)
            return;
        // The newest Taps samples, oldest first, start at historyPos.
        const HalfBand& h = halfBand();
        float out[Channels];
        for (int c = 0; c < Channels; ++c) {
            const float* x = next.history[c] + next.historyPos;
            float y = h.centre * x[HalfTaps];
            for (int j = 0; j < (HalfTaps + 1) / 2; ++j)
                y += h.odd[j] * (x[HalfTaps - 1 - 2 * j] + x[HalfTaps + 1 + 2 * j]);
            out[c] = y;
        }
        put(l + 1, out[0], out[1]);
    }

    void analyse()
    {
        for (Level& lv : levels) {
            if (!lv.fft)
                continue;
            for (int c = 0; c < Channels; ++c) {
                const std::vector<float>& ring = lv.ring[c];
                const size_t start = lv.written - lv.window;  // wraps like the ring does
                for (int n = 0; n < lv.window; ++n)
                    input[n] = ring[(start + n) & lv.mask] * lv.hann[n];
                std::fill(input.begin() + lv.window, input.begin() + lv.size, 0.0f);
                kiss_fftr(lv.fft, input.data(), spectrum.data());
                for (int k = lv.firstBin; k <= lv.lastBin; ++k)
                    binPower[k] = spectrum[k].r * spectrum[k].r + spectrum[k].i * spectrum[k].i;
                const int l = static_cast<int>(&lv - levels.data());
                for (int b = 0; b < Bands; ++b) {
                    if (plan[b].level != l)
                        continue;
                    double sum = 0;
                    for (int k = plan[b].firstBin; k < plan[b].endBin; ++k)
                        sum += binPower[k];
                    power[c][b] = sum / plan[b].fullScale;
                }
            }
        }
    }
};

Analyser::Analyser(double rate) : impl(new Impl(rate)) {}
Analyser::~Analyser() = default;

double Analyser::rate() const { return impl->rate; }

void Analyser::push(const float* frames, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        impl->put(0, frames[2 * i], frames[2 * i + 1]);
}

void Analyser::analyse(Levels& out)
{
    impl->analyse();
    for (int c = 0; c < Channels; ++c)
        for (int b = 0; b < Bands; ++b) {
            const double p = impl->power[c][b];
            out[c][b] = p > 1e-6 ? levelOfDecibels(10 * std::log10(p)) : 0;
        }
}

double Analyser::power(int channel, int band) const { return impl->power[channel][band]; }

void Analyser::clear()
{
    for (Level& lv : impl->levels) {
        for (auto& r : lv.ring)
            std::fill(r.begin(), r.end(), 0.0f);
        for (auto& h : lv.history)
            std::fill(std::begin(h), std::end(h), 0.0f);
        lv.odd = false;
    }
    for (auto& c : impl->power)
        std::fill(std::begin(c), std::end(c), 0.0);
}

int Analyser::levelCount() const { return static_cast<int>(impl->levels.size()); }
int Analyser::bandLevel(int band) const { return impl->plan[band].level; }
double Analyser::levelRate(int level) const { return impl->levels[level].rate; }
int Analyser::windowLength(int level) const { return impl->levels[level].window; }
int Analyser::transformSize(int level) const { return impl->levels[level].size; }

}  // namespace sound
