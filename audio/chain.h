// The audio processor's signal chain as plain DSP: the selected input's stereo
// sound in, the amplifier's output (stereo or 5.1) out, 48 kHz, floating point.
// No Controller state inside: the chain reads a plain Settings record that an
// adapter (audio/chainmodel.h) fills from the processor model.
//
// Per frame, in this order:
//   input gain, volume, preamp, balance   one gain per channel
//   bass, middle, treble                  low shelf, peaking, high shelf (skipped with tone bypass)
//   loudness                              low and high shelf, lift from the volume (loudnessLiftDb)
//   3D, surround                          widening of the side signal (L - R) / 2
//   5.1 matrix                            front/rear fade, centre, subwoofer (6 channels only)
//   mute, stand-by                        silence
// Every change of Settings glides to its new value over RampFrames (20 ms) on
// a raised-cosine curve, whose slope is zero at both ends: gains in amplitude,
// filter gains in dB with new coefficients every BlockFrames. A filter or effect at its neutral setting is skipped, so
// with every control neutral the output is the input, bit for bit.
#pragma once

#include <atomic>
#include <cstdint>

namespace chain {

constexpr int SampleRate = 48000;
constexpr int InputChannels = 2;
constexpr int MaxOutputChannels = 6;
// A change reaches its target this many frames after process() first sees it.
constexpr int RampFrames = SampleRate / 50;
// While a filter gain glides its coefficients are recomputed this often.
constexpr int BlockFrames = 32;

// The tone controls: corner (shelves) or centre (peak) frequency and Q of the
// RBJ audio-EQ designs, bilinear transform with the frequency prewarped.
constexpr double BassHz = 100.0, BassQ = 0.7071067811865476;       // low shelf, half the gain at 100 Hz
constexpr double MiddleHz = 1000.0, MiddleQ = 0.7;                 // peak, about two octaves wide
constexpr double TrebleHz = 6000.0, TrebleQ = 0.7071067811865476;  // high shelf, half the gain at 6 kHz

// Loudness: a bass lift of LoudnessSlope dB per dB of volume below 0 dB, at
// most LoudnessMaxDb (reached at -40 dB), through a gentle low shelf; the
// treble gets half the bass lift through a gentle high shelf.
constexpr double LoudnessSlope = 0.375;
constexpr double LoudnessMaxDb = 15.0;
constexpr double LoudnessBassHz = 100.0, LoudnessTrebleHz = 10000.0, LoudnessQ = 0.5;

// Widening, with M = (L + R) / 2 and S = (L - R) / 2, out L = M + S', R = M - S':
//   3D        S' = Effect3dSideGain x S  (the side signal 6 dB up)
//   surround  S' adds SurroundMix x S delayed by SurroundDelayFrames (15 ms)
// Mono sound (L = R) passes both unchanged.
constexpr double Effect3dSideGain = 2.0;
constexpr double SurroundMix = 0.5;
constexpr int SurroundDelayFrames = SampleRate * 15 / 1000;

// 5.1: the subwoofer is the mono sum through a 4th-order Butterworth low pass.
constexpr double SubwooferHz = 120.0;

// The processor's state in decibels, as the panel shows it.
struct Settings {
    float inputGainDb = 0;  // 0..30 on the TEST processor
    float bassDb = 0;       // -14..14
    float middleDb = 0;
    float trebleDb = 0;
    float volumeDb = 0;     // -79..0
    float preampDb = 0;     // -47..0
    float balanceDb = 0;    // > 0 cuts the left channel by that much, < 0 the right
    float frontRearDb = 0;  // > 0 cuts the front pair by that much, < 0 the rear pair
    float centerDb = 0;     // -15..0, centre channel level
    float subwooferDb = 0;  // -15..0, subwoofer level
    bool loudness = false;
    bool surround = false;
    bool effect3d = false;
    bool toneBypass = false;
    bool mute = false;
    bool standby = false;
};

// Bass lift of loudness at a volume (dB); the treble lift is half of it.
double loudnessLiftDb(double volumeDb);

// Second-order section, a0 normalised to 1.
struct Coeffs {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // Magnitude of the response at a frequency, in dB.
    double responseDb(double hz) const;
};
Coeffs lowShelf(double hz, double q, double gainDb);
Coeffs highShelf(double hz, double q, double gainDb);
Coeffs peaking(double hz, double q, double gainDb);
Coeffs lowPass(double hz, double q);

// The documented designs of the controls.
enum class Tone : uint8_t { Bass, Middle, Treble, Count };
Coeffs toneDesign(Tone tone, double gainDb);
Coeffs loudnessBassDesign(double liftDb);
Coeffs loudnessTrebleDesign(double liftDb);

class Processor {
public:
    // 2 (stereo) or 6 (5.1: front left, front right, centre, subwoofer, rear
    // left, rear right); any other count is taken as 2.
    explicit Processor(int outputChannels = 2);

    int outputChannels() const { return channels; }

    // New targets; the output glides to them over RampFrames.
    void set(const Settings& settings);
    // Jumps to the settings at once and forgets the sound so far (start-up, tests).
    void reset(const Settings& settings);

    // Interleaved stereo in, interleaved outputChannels() out; in and out may be
    // the same buffer in stereo. No allocation, no lock, no system call.
    void process(const float* in, float* out, int frames);

    // True while any change is still gliding.
    bool ramping() const;

private:
    // A value that glides to its target over RampFrames.
    struct Ramp {
        double value = 0, start = 0, target = 0;
        int position = RampFrames;
        void aim(double to);
        void jump(double to);
        double next();
        void advance(int frames);
        bool moving() const { return position < RampFrames; }
    };
    struct Section {
        Coeffs c;
        double s1[InputChannels] = {}, s2[InputChannels] = {};
    };
    // One filter of the tone or loudness stage, with its gain in dB. While the
    // gain glides the coefficients move by delta every frame, reaching the
    // design for the gain at the end of each block.
    struct Stage {
        Ramp gainDb;
        Section section;
        Coeffs target, delta;
        bool active = false;
        bool gliding = false;
    };
    enum StageIndex { Bass, Middle, Treble, LoudBass, LoudTreble, StageCount };

    void aimAll(const Settings& s);
    void updateStages(int frames);
    Coeffs design(int index, double gainDb) const;
    void processBlock(const float* in, float* out, int frames);

    int channels;
    Stage stages[StageCount];
    Ramp gainLeft, gainRight, side3d, surround, front, rear, center, sub, output;
    Section subFilter[2];
    float sideDelay[SurroundDelayFrames] = {};
    int delayPos = 0;
    bool delayUsed = false;
    int blockPhase = 0;  // frames into the current coefficient block
};

// Hands Settings from one thread to another without locks: the writer always
// finds a free slot, the reader takes the newest complete one (triple buffer).
class SettingsMailbox {
public:
    void publish(const Settings& settings);
    // True and the newest settings when something was published since the last take.
    bool take(Settings& settings);

private:
    static constexpr uint8_t Fresh = 4;
    Settings buffers[3];
    std::atomic<uint8_t> shared{2};
    uint8_t writing = 0;
    uint8_t reading = 1;
};

}  // namespace chain
