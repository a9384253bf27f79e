// A sound file heard in virtual time: the levels at t milliseconds are those of the
// file's sound up to t, the file looping from time 0. The same moments give the same
// levels on every run, however fast the caller goes through them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/analyser.h"
#include "audio/soundfile.h"

namespace sound {

class TimedFile {
public:
    // Null, with the reason in *error, when the file cannot be opened or decoded or is empty.
    static std::unique_ptr<TimedFile> open(const std::string& path, std::string* error);

    // The levels at t ms. Going back in time, or far ahead, starts again from a moment the
    // longest window reaches back to, so it costs at most that much sound.
    void levelsAt(int64_t ms, Levels& out);
    const Analyser& analyser() const { return analysis; }
    double rate() const { return file->rate(); }

private:
    TimedFile(std::unique_ptr<SoundFile> f) : file(std::move(f)), analysis(file->rate()), block(4096 * 2) {}
    void seekTo(int64_t frame);

    std::unique_ptr<SoundFile> file;
    Analyser analysis;
    std::vector<float> block;
    int64_t position = 0;  // frames heard so far, from time 0
};

}  // namespace sound
