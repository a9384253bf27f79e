// The spectrum analyser: two channels, 128 bands on a logarithmic scale from 20 Hz to
// 20 kHz, each band's power shown as a level 0..255 that spans -60..0 dB relative to a
// full-scale sine in that band.
//
// How: a pyramid of half-band decimators (the input rate, half of it, a quarter, ...)
// with one Hann-windowed, zero-padded real FFT per pyramid level. Each band is read on the
// most decimated level whose alias-free range still holds it, so an octave of bands gets
// the window length it needs: at least 40 ms for the top bands (every sample of a 20 ms
// feed counts), about two periods of the band's width in the middle (the window's
// main lobe as wide as the band), and at most 250 ms for the bass (the display keeps up
// with the music). A band's power is the sum of the power of the FFT bins inside it,
// divided by what a full-scale sine at the band's centre gives in the same bins, so a
// sine at a band's centre reads its level exactly, and a band narrower than the window's
// resolution reads the window's response around its centre rather than a copy of one bin.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sound {

constexpr int Bands = 128;
constexpr int Channels = 2;
using Levels = uint8_t[Channels][Bands];

// Band i covers bandEdge(i) .. bandEdge(i + 1) Hz: 20 x 1000^(i / 128).
double bandEdge(int band);
// The band a frequency falls in; -1 below 20 Hz, Bands at 20 kHz and above.
int bandOf(double hz);
// The geometric centre of band i.
double bandCentre(int band);
// The level shown for d dB relative to a full-scale sine: 255 (d + 60) / 60, rounded, within 0..255.
uint8_t levelOfDecibels(double d);

class Analyser {
public:
    // Any rate from 8 kHz up; bands above half the rate read nothing.
    explicit Analyser(double rate);
    ~Analyser();
    Analyser(const Analyser&) = delete;
    Analyser& operator=(const Analyser&) = delete;

    double rate() const;
    // Takes interleaved stereo frames (left, right; full scale is +-1). Allocates nothing.
    void push(const float* frames, size_t count);
    // The levels of the most recent sound. Allocates nothing.
    void analyse(Levels& out);
    // Each band's power relative to a full-scale sine (1 = 0 dB), as the last analyse saw it.
    double power(int channel, int band) const;
    // Forgets all sound (silence).
    void clear();

    // How the bands are read, for the documentation and the tests.
    int levelCount() const;
    int bandLevel(int band) const;  // the pyramid level a band is read on; -1 above half the rate
    double levelRate(int level) const;
    int windowLength(int level) const;  // samples at the level's rate
    int transformSize(int level) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace sound
