// Sound sources. A source delivers interleaved float stereo frames (left, right; full
// scale +-1) at a rate it announces, to a FrameSink, from the source's own thread, and
// tells the sink whether it is live and, when it is not, why.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sound {

enum class SourceState : uint8_t {
    Off,      // no source (the pseudo-random levels)
    Waiting,  // not live, trying again by itself (no sound server, server gone)
    Live,     // frames are flowing
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // The rate of the frames that follow; before the first frames and after every reconnection.
    virtual void started(double rate) = 0;
    virtual void frames(const float* interleaved, size_t count) = 0;
    // Live or not, with a short text: what is live ("speakers.monitor"), or why not.
    virtual void status(SourceState state, const char* text) = 0;
};

class Source {
public:
    virtual ~Source() = default;
    // Starts the source's thread, which calls the sink until stop.
    virtual void start(FrameSink& sink) = 0;
    // Stops and joins the thread; the sink is not called after it returns.
    virtual void stop() = 0;
    // Frames the source knows it lost (the server's overflows, holes in the capture).
    virtual uint64_t lostFrames() const { return 0; }
};

enum class ServerDevice : uint8_t {
    Monitor,  // the monitor of the sound server's default output: what the desktop plays
    Input,    // the sound server's default recording source
};
// A source on the sound server (PulseAudio, or PipeWire's pulse service); it reconnects by
// itself when the server goes away and comes back.
std::unique_ptr<Source> makeServerSource(ServerDevice device);
// A sound file played in a loop in real time; null, with the reason in *error, when it
// cannot be opened or decoded or holds no sound.
std::unique_ptr<Source> makeFileSource(const std::string& path, std::string* error);

}  // namespace sound
