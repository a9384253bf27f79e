// What an amplifier input plays, pulled as 48 kHz interleaved float stereo
// frames: a sound file resampled and looped, or a sine. Also the text that
// names a source, shared by the window's and the scenarios' options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/chain.h"

namespace sound {
class SoundFile;
}

namespace chain {

// "sink" (the virtual output device), "none" (silence), "input" (the default
// recording device), "desktop" (what the default output plays), "tone:HZ"
// (a sine, HZ a plain decimal number 20..20000) or a file path (anything else).
struct InputSource {
    enum class Kind : uint8_t { Sink, None, Tone, Input, Desktop, File };
    Kind kind = Kind::None;
    double hz = 0;     // Tone
    std::string path;  // File
};
// False, with the reason in *error, for empty text and for "tone:" with
// anything but a frequency in range.
bool parseInputSource(const std::string& text, InputSource& source, std::string* error = nullptr);

// A source of frames. read() allocates nothing.
class Feed {
public:
    virtual ~Feed() = default;
    // The next frames: 2 x frames floats.
    virtual void read(float* out, int frames) = 0;
    // Goes to a frame (48 kHz) of the endless sound; 0 is the start, as opened.
    virtual void seek(int64_t frame) = 0;
};

// Nothing: zeros.
class SilentFeed : public Feed {
public:
    void read(float* out, int frames) override;
    void seek(int64_t) override {}
};

// A sine at -12 dBFS on both channels.
class ToneFeed : public Feed {
public:
    static constexpr double Amplitude = 0.25;
    explicit ToneFeed(double hz) : hz(hz) {}
    void read(float* out, int frames) override;
    void seek(int64_t frame) override;

private:
    double hz;
    int64_t position = 0;  // frames since the start
};

// A sound file at its own rate, resampled to 48 kHz (band-limited sinc,
// deterministic), looped from the start at its end. Mono plays on both
// channels; more channels are mixed to two. A file at 48 kHz passes bit for bit.
class FileFeed : public Feed {
public:
    // Null, with the reason in *error, when the file cannot be opened or
    // decoded or is empty.
    static std::unique_ptr<FileFeed> open(const std::string& path, std::string* error);
    ~FileFeed() override;
    FileFeed(const FileFeed&) = delete;
    FileFeed& operator=(const FileFeed&) = delete;

    void read(float* out, int frames) override;
    void seek(int64_t frame) override;
    // The file's own rate and length in its frames.
    double fileRate() const;
    int64_t fileFrames() const;

private:
    FileFeed() = default;
    static long pull(void* self, float** data);

    std::unique_ptr<sound::SoundFile> file;
    void* converter = nullptr;  // SRC_STATE; null at 48 kHz
    double ratio = 1;           // output frames per file frame
    std::vector<float> block;   // file frames handed to the converter
};

}  // namespace chain
