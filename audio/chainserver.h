// The chain's side of the sound server (PulseAudio, or PipeWire's pulse
// service, through libpulse): a connection that comes back by itself, the
// amplifier's virtual output device, and the output to the default device.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct pa_context;
struct pa_mainloop_api;
struct pa_sink_info;
struct pa_source_info;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

namespace chain {

enum class LinkState : uint8_t {
    Waiting,  // no sound server (yet); trying again every second
    Live,
};

// A connection to the sound server on a thread of its own. When the server
// is missing or goes away it tries again every second. Subclasses act in
// ready() and lost(), which run on the connection's thread.
class ServerLink {
public:
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    LinkState state() const { return linkState.load(std::memory_order_acquire); }

protected:
    ServerLink();
    virtual ~ServerLink();
    // Starts the thread; call once, at the end of the subclass's constructor.
    void start();
    // Stops the thread; call first thing in the subclass's destructor. Before
    // disconnecting it calls leaving() while the server still answers.
    void stop();

    // The connection is up: set up streams, load modules.
    virtual void ready(pa_context* context) = 0;
    // The connection broke: what belonged to it is gone.
    virtual void lost() {}
    // The program leaves: undo what should not outlive it (the link's lock is held).
    virtual void leaving(pa_context*) {}

    // A stream could not start (its device is not there yet): lost(), then
    // ready() again in a second while the connection lasts.
    void again();
    // Calls again() when a stream fails.
    static void streamState(pa_stream* s, void* self);

    pa_threaded_mainloop* loop = nullptr;

private:
    static void contextState(pa_context* c, void* self);
    static void retryStreams(pa_mainloop_api*, pa_time_event* e, const timeval*, void* self);
    static void retry(pa_mainloop_api*, pa_time_event* e, const timeval*, void* self);
    void connect();
    void scheduleRetry();

    pa_context* context = nullptr;
    pa_time_event* retryEvent = nullptr;
    pa_time_event* againEvent = nullptr;
    std::atomic<LinkState> linkState{LinkState::Waiting};
};

// Tells a process from a later one with the same id: the machine's boot, the
// pid namespace and the process's start time, as "BOOT/NAMESPACE/START";
// empty when there is no such process here.
std::string processToken(long pid);
// Whether the process that wrote pid and token is gone. False when the token
// comes from another boot or namespace (another machine, a container): there
// is no telling, so the owner is taken to be alive.
bool ownerGone(const char* pid, const char* token);

// "Sonorel amplifier": a virtual output device (a null sink) on the sound
// server, so any player can choose it as its output; what it plays arrives at
// its monitor, the amplifier's input. Made while the program runs, again
// after a server restart, and removed when the program quits. The device
// carries its maker's pid and token: one that another running copy made is
// used and left to that copy; one whose maker is gone (killed, crashed) is
// removed and made anew.
class VirtualSink : public ServerLink {
public:
    static constexpr const char* Name = "sonorel_amplifier";
    static constexpr const char* Description = "Sonorel amplifier";
    static constexpr const char* Monitor = "sonorel_amplifier.monitor";
    // The device's properties that name its maker.
    static constexpr const char* OwnerPid = "sonorel.owner.pid";
    static constexpr const char* OwnerToken = "sonorel.owner.token";

    VirtualSink();
    ~VirtualSink() override;

    // True while the device exists on the server.
    bool present() const { return exists.load(std::memory_order_acquire); }

private:
    void ready(pa_context* context) override;
    void lost() override;
    void leaving(pa_context* context) override;
    void load(pa_context* context);
    static void found(pa_context* c, const pa_sink_info* info, int eol, void* self);
    static void staleUnloaded(pa_context* c, int success, void* self);
    static void loaded(pa_context* c, uint32_t index, void* self);
    static void unloaded(pa_context* c, int success, void* self);

    const std::string arguments;  // the module's, with our pid and token
    uint32_t module;              // ours to unload, or PA_INVALID_INDEX
    bool replacing = false;       // a stale device is being unloaded
    std::atomic<bool> exists{false};
};

// Fills the output's buffer: interleaved float frames of the output's
// channel count, at least least and at most frames of them; returns how many.
// Runs on the output's thread; must not block.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual int render(float* out, int frames, int least) = 0;
};

// Playback on the sound server's default output (or a named device) at
// 48 kHz in 32-bit float, stereo or 5.1, with LatencyMs of buffer. Never on
// the virtual device: when the server puts it there (it became the default
// output), it moves to another device and plays silence until it is there.
class ServerOutput : public ServerLink {
public:
    static constexpr int LatencyMs = 40;

    // channels: 2, or 6 in the order of the chain (FL FR FC LFE RL RR).
    ServerOutput(Renderer& renderer, int channels, std::string device = {});
    ~ServerOutput() override;

    // Times the server ran out of sound to play.
    uint64_t underruns() const { return underrunCount.load(std::memory_order_relaxed); }
    // Frames rendered so far.
    uint64_t framesPlayed() const { return played.load(std::memory_order_relaxed); }
    // When the first underruns happened (at most KeptUnderruns), in seconds
    // on the monotonic clock (std::chrono::steady_clock).
    static constexpr size_t KeptUnderruns = 16;
    std::vector<double> underrunTimes() const;

private:
    void ready(pa_context* context) override;
    void lost() override;
    static void writable(pa_stream* s, size_t bytes, void* self);
    static void underflow(pa_stream* s, void* self);
    static void outputState(pa_stream* s, void* self);
    static void moved(pa_stream* s, void* self);
    static void otherSink(pa_context* c, const pa_sink_info* info, int eol, void* self);
    // Never plays into the virtual device, which would feed the output back.
    void keepOffTheDevice();

    Renderer& renderer;
    const int channels;
    const std::string device;
    pa_stream* stream = nullptr;
    pa_context* server = nullptr;
    // The connection thread's: the stream sits on the virtual device (and
    // plays silence); another device is being looked for.
    bool intoItself = false;
    bool searching = false;
    std::atomic<bool> starting{true};  // the next request is filled whole
    std::atomic<uint64_t> underrunCount{0};
    std::atomic<uint64_t> played{0};
    std::array<std::atomic<uint64_t>, KeptUnderruns> underrunAt{};  // steady_clock nanoseconds
};

// Records a device of the sound server (a monitor or a recording source) at
// 48 kHz in stereo float and hands the frames to a FrameQueue.
class FrameQueue;
class ServerCapture : public ServerLink {
public:
    // recordingOnly: the device must be a recording source (microphone,
    // line-in), never the monitor of an output, whose sound played back
    // would feed back; a monitor is refused and looked at again every second.
    ServerCapture(FrameQueue& queue, std::string device, bool recordingOnly = false);
    ~ServerCapture() override;

    // Frames the server dropped because we read too late.
    uint64_t overflows() const { return overflowCount.load(std::memory_order_relaxed); }
    // The device is a monitor, refused (recordingOnly).
    bool refused() const { return monitorRefused.load(std::memory_order_relaxed); }

private:
    void ready(pa_context* context) override;
    void lost() override;
    void open(pa_context* context);
    static void checked(pa_context* c, const pa_source_info* info, int eol, void* self);
    static void captureState(pa_stream* s, void* self);
    static void moved(pa_stream* s, void* self);
    static void readable(pa_stream* s, size_t bytes, void* self);
    static void overflow(pa_stream* s, void* self);

    FrameQueue& queue;
    const std::string device;
    const bool recordingOnly;
    pa_stream* stream = nullptr;
    bool checking = false;  // a look at the device is on its way
    std::atomic<bool> monitorRefused{false};
    std::atomic<uint64_t> overflowCount{0};
};

}  // namespace chain
