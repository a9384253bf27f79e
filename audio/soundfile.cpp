#include "audio/soundfile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace sound {

namespace {
constexpr size_t ChunkFrames = 4096;
// The rates a file may have: a header can claim any, and the analyser's windows and the
// file source's blocks grow with the rate.
constexpr int MinRate = 1000;
constexpr int MaxRate = 768000;

std::string lowerFirst(std::string s)
{
    // libsndfile's messages start with a capital and may end with a full stop.
    const std::string system = "System error : ";
    if (s.compare(0, system.size(), system) == 0)
        s.erase(0, system.size());
    while (!s.empty() && (s.back() == '.' || s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    if (s.size() > 1 && std::isupper(static_cast<unsigned char>(s[0])) &&
        std::islower(static_cast<unsigned char>(s[1])))
        s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}
}  // namespace

struct SoundFile::Handle {
    SNDFILE* sf;
};

std::unique_ptr<SoundFile> SoundFile::open(const std::string& path, std::string* error)
{
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (!sf) {
        if (error)
            *error = lowerFirst(sf_strerror(nullptr));
        return nullptr;
    }
    std::unique_ptr<SoundFile> f(new SoundFile);
    f->file = new Handle{sf};
    f->sampleRate = info.samplerate;
    f->length = info.frames;
    f->channels = info.channels;
    if (info.channels < 1 || info.samplerate < MinRate || info.samplerate > MaxRate) {
        if (error)
            *error = "unusable format (" + std::to_string(info.channels) + " channels at " +
                     std::to_string(info.samplerate) + " Hz)";
        return nullptr;
    }
    // The mix: mono on both sides; a channel map where the file has one; otherwise the
    // first two channels left and right and the rest on both.
    const int n = info.channels;
    f->toLeft.assign(n, 0.0f);
    f->toRight.assign(n, 0.0f);
    if (n == 1) {
        f->toLeft[0] = f->toRight[0] = 1.0f;
    } else {
        std::vector<int> map(n, SF_CHANNEL_MAP_INVALID);
        if (n > 2 && !sf_command(sf, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(sizeof(int) * n)))
            std::fill(map.begin(), map.end(), SF_CHANNEL_MAP_INVALID);
        for (int c = 0; c < n; ++c) {
            switch (map[c]) {
            case SF_CHANNEL_MAP_LEFT:
            case SF_CHANNEL_MAP_FRONT_LEFT:
            case SF_CHANNEL_MAP_REAR_LEFT:
            case SF_CHANNEL_MAP_SIDE_LEFT:
            case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
                f->toLeft[c] = 1.0f;
                break;
            case SF_CHANNEL_MAP_RIGHT:
            case SF_CHANNEL_MAP_FRONT_RIGHT:
            case SF_CHANNEL_MAP_REAR_RIGHT:
            case SF_CHANNEL_MAP_SIDE_RIGHT:
            case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
                f->toRight[c] = 1.0f;
                break;
            case SF_CHANNEL_MAP_INVALID:
                if (c < 2) {
                    (c == 0 ? f->toLeft : f->toRight)[c] = 1.0f;
                    break;
                }
                [[fallthrough]];
            default:  // centre, LFE, rear centre, top and the like: half on each side
                f->toLeft[c] = f->toRight[c] = 0.70710678f;
                break;
            }
        }
    }
    f->scratch.assign(ChunkFrames * n, 0.0f);
    // A first read proves the file decodes and holds sound.
    float probe[2 * 64];
    const size_t got = f->readSome(probe, 64);
    if (got == 0) {
        if (error) {
            const char* why = sf_strerror(sf);
            *error = f->length == 0 || !why || !std::strcmp(why, "No Error.") ? "no sound in it" : lowerFirst(why);
        }
        return nullptr;
    }
    f->seek(0);
    f->keepShortFile();
    return f;
}

// Whatever the header says the length is: a header may claim more frames than decode.
void SoundFile::keepShortFile()
{
    std::vector<float> frames(2 * (ChunkFrames + 1));
    size_t n = 0;
    // One frame more than a chunk tells a file too long to keep.
    while (n <= ChunkFrames) {
        const size_t got = readSome(frames.data() + 2 * n, ChunkFrames + 1 - n);
        if (got == 0)
            break;
        n += got;
    }
    if (n == 0 || n > ChunkFrames) {
        seek(0);
        return;
    }
    frames.resize(2 * n);
    whole = std::move(frames);
    wholeAt = 0;
    length = static_cast<int64_t>(n);
}

SoundFile::~SoundFile()
{
    if (file)
        sf_close(file->sf);
    delete file;
}

size_t SoundFile::readSome(float* stereo, size_t count)
{
    count = std::min(count, ChunkFrames);
    const sf_count_t got = sf_readf_float(file->sf, scratch.data(), static_cast<sf_count_t>(count));
    if (got <= 0)
        return 0;
    for (sf_count_t i = 0; i < got; ++i) {
        const float* in = &scratch[static_cast<size_t>(i) * channels];
        float l = 0, r = 0;
        for (int c = 0; c < channels; ++c) {
            l += toLeft[c] * in[c];
            r += toRight[c] * in[c];
        }
        stereo[2 * i] = l;
        stereo[2 * i + 1] = r;
    }
    return static_cast<size_t>(got);
}

void SoundFile::read(float* stereo, size_t count)
{
    if (!whole.empty()) {
        const size_t frames = whole.size() / 2;
        while (count > 0) {
            const size_t n = std::min(count, frames - wholeAt);
            std::copy(whole.begin() + 2 * wholeAt, whole.begin() + 2 * (wholeAt + n), stereo);
            wholeAt = (wholeAt + n) % frames;
            stereo += 2 * n;
            count -= n;
        }
        return;
    }
    bool rewound = false;
    while (count > 0) {
        const size_t got = readSome(stereo, count);
        if (got == 0) {
            if (rewound) {  // nothing decodes from the start any more: silence
                std::fill(stereo, stereo + 2 * count, 0.0f);
                return;
            }
            seek(0);
            rewound = true;
            continue;
        }
        rewound = false;
        stereo += 2 * got;
        count -= got;
    }
}

void SoundFile::seek(int64_t frame)
{
    if (length > 0)
        frame %= length;
    if (!whole.empty()) {
        wholeAt = static_cast<size_t>(frame < 0 ? frame + length : frame);
        return;
    }
    sf_seek(file->sf, frame, SEEK_SET);
}

}  // namespace sound
