// A sound file read as float stereo frames in a loop: WAV, FLAC, Ogg Vorbis, Opus, MP3 and
// whatever else libsndfile reads, at the file's own rate (1 kHz to 768 kHz). Mono plays on both channels; more
// than two channels are mixed to two.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {

class SoundFile {
public:
    // Null, with the reason in *error, when the file cannot be opened or decoded or is empty.
    static std::unique_ptr<SoundFile> open(const std::string& path, std::string* error);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    double rate() const { return sampleRate; }
    int64_t frames() const { return length; }
    // The next count frames, going back to the start at the end. Allocates nothing.
    void read(float* stereo, size_t count);
    // Moves to a frame (taken modulo the length).
    void seek(int64_t frame);

private:
    SoundFile() = default;
    size_t readSome(float* stereo, size_t count);
    void keepShortFile();

    struct Handle;
    Handle* file = nullptr;
    double sampleRate = 0;
    int64_t length = 0;
    int channels = 0;
    std::vector<float> scratch;          // interleaved file frames
    std::vector<float> toLeft, toRight;  // mix of each file channel into each output channel
    // A file that decodes to at most a chunk, decoded once (stereo frames) and looped from
    // memory: read from the file, each time round would cost a seek and a read. Empty: the
    // file is read as it plays.
    std::vector<float> whole;
    size_t wholeAt = 0;  // the next frame of it
};

}  // namespace sound
