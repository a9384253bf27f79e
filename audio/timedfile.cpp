#include "audio/timedfile.h"

#include <algorithm>

namespace sound {

namespace {
// More than the longest analysis window and the decimators' memory.
constexpr double ReachBackSeconds = 0.5;
}  // namespace

std::unique_ptr<TimedFile> TimedFile::open(const std::string& path, std::string* error)
{
    std::unique_ptr<SoundFile> file = SoundFile::open(path, error);
    if (!file)
        return nullptr;
    return std::unique_ptr<TimedFile>(new TimedFile(std::move(file)));
}

void TimedFile::seekTo(int64_t frame)
{
    analysis.clear();
    file->seek(frame);
    position = frame;
}

void TimedFile::levelsAt(int64_t ms, Levels& out)
{
    const int64_t target = static_cast<int64_t>(static_cast<double>(ms) * file->rate() / 1000.0);
    const int64_t reach = static_cast<int64_t>(ReachBackSeconds * file->rate());
    if (target < position || target - position > reach) {
        const int64_t from = target > reach ? target - reach : 0;
        seekTo(from);
    }
    while (position < target) {
        const int64_t n = std::min<int64_t>(target - position, static_cast<int64_t>(block.size() / 2));
        file->read(block.data(), static_cast<size_t>(n));
        analysis.push(block.data(), static_cast<size_t>(n));
        position += n;
    }
    analysis.analyse(out);
}

}  // namespace sound
