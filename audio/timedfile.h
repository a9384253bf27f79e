// A sound heard in virtual time: the levels at t milliseconds are those of the
// sound up to t, the sound playing from time 0 (a file loops). The same moments
// give the same levels on every run, however fast the caller goes through them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/analyser.h"
#include "audio/inputfeed.h"

namespace sound {

class TimedFile {
public:
    // A sound file at its own rate. Null, with the reason in *error, when the
    // file cannot be opened or decoded or is empty.
    static std::unique_ptr<TimedFile> open(const std::string& path, std::string* error);
    // A feed, at 48 kHz.
    static std::unique_ptr<TimedFile> of(std::unique_ptr<chain::Feed> feed);

    // The levels at t ms. Going back in time, or far ahead, starts again from a moment the
    // longest window reaches back to, so it costs at most that much sound.
    void levelsAt(int64_t ms, Levels& out);
    const Analyser& analyser() const { return analysis; }
    double rate() const { return sampleRate; }

private:
    TimedFile(std::unique_ptr<chain::Feed> f, double rate)
        : sound(std::move(f)), sampleRate(rate), analysis(rate), block(4096 * 2)
    {
    }
    void seekTo(int64_t frame);

    std::unique_ptr<chain::Feed> sound;
    double sampleRate;
    Analyser analysis;
    std::vector<float> block;
    int64_t position = 0;  // frames heard so far, from time 0
};

}  // namespace sound
