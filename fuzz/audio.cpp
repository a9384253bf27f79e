// A sound file: the bytes as a file through the decoder (libsndfile), the file reader's
// mix to stereo, the analyser, and the levels in virtual time that scenarios and the
// window read. At most MaxFrames frames are decoded from an input, so a slow format
// cannot stall the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/analyser.h"
#include "audio/soundfile.h"
#include "audio/timedfile.h"
#include "fuzz/common.h"

namespace {
constexpr size_t MaxFrames = 1 << 16;
constexpr size_t Chunk = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratch("sound", data, size);
    std::string why;
    std::unique_ptr<sound::SoundFile> file = sound::SoundFile::open(path, &why);
    if (!file) {
        fuzz::check(!why.empty(), "a refused sound file with no reason");
        return 0;
    }
    fuzz::check(file->rate() >= 1000, "a sound file opened at a rate below 1 kHz");
    const size_t frames = std::min<size_t>(MaxFrames, file->frames() > 0 ? size_t(file->frames()) : Chunk);
    std::vector<float> stereo(2 * Chunk);
    sound::Analyser analyser(file->rate());
    sound::Levels levels;
    for (size_t done = 0; done < frames; done += Chunk) {
        const size_t n = std::min(Chunk, frames - done);
        file->read(stereo.data(), n);
        analyser.push(stereo.data(), n);
        analyser.analyse(levels);
    }
    file->seek(file->frames() / 2);
    file->read(stereo.data(), Chunk);
    file.reset();

    // The same file heard in virtual time, as a scenario's `audio` and the window hear it.
    std::unique_ptr<sound::TimedFile> timed = sound::TimedFile::open(path, &why);
    fuzz::check(timed != nullptr, "a sound file that opens once and not twice");
    const int64_t longest = static_cast<int64_t>(1000.0 * MaxFrames / timed->rate());
    for (int64_t ms : {int64_t(0), int64_t(20), int64_t(40), longest / 2, longest, int64_t(10)})
        timed->levelsAt(ms, levels);
    return 0;
}
