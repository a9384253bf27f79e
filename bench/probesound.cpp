/*
 * Plays test sound in two ways: a sine written straight to the sound server through a blocking
 * stream, and a file handed to a spawned paplay process. TonePlayer needs a successful open()
 * before write() or drain(), since both use the stream it creates. FilePlayer starts its child in
 * the constructor and ends it in the destructor, so its lifetime bounds the playback.
 */
#include "probesound.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

extern char** environ;

namespace probe {

namespace {

constexpr int BlockMs = 5;

}  // namespace

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

TonePlayer::TonePlayer(const char* client, double hz, const char* device) : client(client), hz(hz), device(device) {}

TonePlayer::~TonePlayer()
{
    if (stream)
        pa_simple_free(stream);
}

bool TonePlayer::open()
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, Rate, 2};
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    // 10 ms of stereo float at 48 kHz is 480 frames of 8 bytes, 3840 bytes; the fields set to -1
    // leave the choice to the server.
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(10000, &spec));
    attr.prebuf = attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    stream = pa_simple_new(nullptr, client, PA_STREAM_PLAYBACK, device, "burst", &spec, nullptr, &attr, &error);
    if (!stream)
        std::fprintf(stderr, "%s: cannot play: %s\n", client, pa_strerror(error));
    return stream;
}

void TonePlayer::write(double amplitude, int ms)
{
    // 480 floats, or 240 stereo frames. Only whole blocks are written, so 12 ms becomes 15.
    std::vector<float> block(2 * Rate / 1000 * BlockMs);
    for (int done = 0; done < ms; done += BlockMs) {
        // The phase runs on across blocks and calls, silent ones included, so the sine has no jump
        // where they meet.
        for (size_t n = 0; n < block.size() / 2; ++n, ++phase)
            block[2 * n] = block[2 * n + 1] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * phase / Rate));
        pa_simple_write(stream, block.data(), block.size() * sizeof(float), nullptr);
    }
}

void TonePlayer::drain() { pa_simple_drain(stream, nullptr); }

FilePlayer::FilePlayer(const std::string& file, const std::string& device)
{
    std::vector<std::string> words{"paplay"};
    if (!device.empty())
        words.insert(words.end(), {"-d", device});
    words.push_back(file);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, "paplay", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start paplay\n");
        pid = -1;
    }
}

FilePlayer::~FilePlayer()
{
    // A failed start leaves -1, which kill() would take as every process it may signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace probe
