/*
 * Turns a feed's sound into levels at requested moments, with a frame count as the only clock.
 * levelsAt() converts milliseconds to a target frame, reads the feed up to it and pushes each
 * block into the analyser. Feed, analyser and position must move together, so jumps go through
 * seekTo().
 */
#include "audio/timedfile.h"

#include <algorithm>

#include "audio/soundfile.h"

namespace sound {

namespace {
// More than the longest analysis window and the decimators' memory.
constexpr double ReachBackSeconds = 0.5;

// A file as it is, at its own rate.
class Unconverted : public chain::Feed {
public:
    explicit Unconverted(std::unique_ptr<SoundFile> f) : file(std::move(f)) {}
    void read(float* out, int frames) override { file->read(out, static_cast<size_t>(frames)); }
    void seek(int64_t frame) override { file->seek(frame); }

private:
    std::unique_ptr<SoundFile> file;
};
}  // namespace

std::unique_ptr<TimedFile> TimedFile::open(const std::string& path, std::string* error)
{
    std::unique_ptr<SoundFile> file = SoundFile::open(path, error);
    if (!file)
        return nullptr;
    // Read before the move below, which leaves file null.
    const double rate = file->rate();
    return std::unique_ptr<TimedFile>(new TimedFile(std::make_unique<Unconverted>(std::move(file)), rate));
}

std::unique_ptr<TimedFile> TimedFile::of(std::unique_ptr<chain::Feed> feed)
{
    return std::unique_ptr<TimedFile>(new TimedFile(std::move(feed), chain::SampleRate));
}

void TimedFile::seekTo(int64_t frame)
{
    analysis.clear();
    sound->seek(frame);
    position = frame;
}

void TimedFile::levelsAt(int64_t ms, Levels& out)
{
    const int64_t target = static_cast<int64_t>(static_cast<double>(ms) * sampleRate / 1000.0);
    const int64_t reach = static_cast<int64_t>(ReachBackSeconds * sampleRate);
    // At 48 kHz reach is 24000 frames: from position 0, 2000 ms gives target 96000, so reading
    // restarts at 72000. An unchanged target reads nothing more.
    if (target < position || target - position > reach) {
        const int64_t from = target > reach ? target - reach : 0;
        seekTo(from);
    }
    while (position < target) {
        // The block holds two floats a frame: 8192 floats are 4096 frames.
        const int64_t n = std::min<int64_t>(target - position, static_cast<int64_t>(block.size() / 2));
        sound->read(block.data(), static_cast<int>(n));
        analysis.push(block.data(), static_cast<size_t>(n));
        position += n;
    }
    analysis.analyse(out);
}

}  // namespace sound
