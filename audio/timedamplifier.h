// The amplifier in virtual time: the inputs' feeds, the fade between them and
// the processor chain, rendered a block at a time as the caller's clock goes,
// into a 32-bit float WAV file. Nothing depends on the wall clock, so the same
// calls give the same samples on every run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/chain.h"
#include "audio/inputfade.h"
#include "audio/inputfeed.h"

namespace chain {

class TimedAmplifier {
public:
    static constexpr int Inputs = 8;

    // outputChannels: 2 or 6.
    explicit TimedAmplifier(int outputChannels);
    ~TimedAmplifier();
    TimedAmplifier(const TimedAmplifier&) = delete;
    TimedAmplifier& operator=(const TimedAmplifier&) = delete;

    // Input 0..7 plays the feed (null: silence); the inputs nothing binds play
    // unbound (null: silence). Before the first render().
    void bind(int input, std::unique_ptr<Feed> feed);
    void bindUnbound(std::unique_ptr<Feed> feed);

    // Creates the file; false with the reason when it cannot.
    bool writeTo(const std::string& path, std::string* error);
    // The settings from the next frame on: the first ones at once, later ones
    // glide as in the live amplifier.
    void set(const Settings& settings);
    // Renders frames with the input selected (outside 0..7: silence) and
    // appends them to the file; false with the reason when writing fails.
    bool render(int frames, int input, std::string* error);
    // Completes the file; false with the reason when it cannot.
    bool finish(std::string* error);

    int outputChannels() const { return processor.outputChannels(); }

private:
    static constexpr int Chunk = 1024;

    Processor processor;
    bool started = false;
    std::unique_ptr<Feed> feeds[Inputs];
    bool bound[Inputs] = {};
    std::unique_ptr<Feed> unbound;
    InputFade fade;
    std::vector<float> blocks;  // a Chunk of each feed, then the unbound one's
    std::vector<float> heard;  // the selected input, faded
    std::vector<float> out;
    void* file = nullptr;  // SNDFILE
    std::string path;
};

}  // namespace chain
