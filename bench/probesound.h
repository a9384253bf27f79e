// What the sound probes share: the process's CPU time, a playback stream of
// sine bursts with a short buffer, and another program playing a file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct pa_simple;

namespace probe {

constexpr int Rate = 48000;

// CPU seconds this process has run, all its threads together.
double cpuSeconds();

// A playback stream of a sine at 48 kHz in stereo float with a 10 ms buffer, as
// a desktop player with low latency has, written in 5 ms blocks.
class TonePlayer {
public:
    // device: a device of the sound server, or null for the default output.
    TonePlayer(const char* client, double hz, const char* device = nullptr);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // False (and why on stderr) when the stream cannot be opened.
    bool open();
    // ms milliseconds of the sine at this amplitude (0: silence); blocks while
    // the buffer is full.
    void write(double amplitude, int ms);
    // Waits until all that was written has been played.
    void drain();

private:
    const char* client;
    const double hz;
    const char* device;
    pa_simple* stream = nullptr;
    uint64_t phase = 0;
};

// paplay playing a file (on a device, or the default output) until this goes.
class FilePlayer {
public:
    explicit FilePlayer(const std::string& file, const std::string& device = {});
    ~FilePlayer();
    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;

private:
    pid_t pid = -1;
};

}  // namespace probe
