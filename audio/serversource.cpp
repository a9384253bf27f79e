// The sound-server source: a record stream from the server's default output's monitor or
// its default recording source, through libpulse's asynchronous API on a main loop that
// runs on the source's own thread. When the server is missing or goes away, the source
// says why and tries again every second.
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "audio/source.h"

namespace sound {

namespace {

constexpr uint32_t Rate = 48000;
constexpr uint32_t FrameBytes = 2 * sizeof(float);
constexpr uint32_t FragmentFrames = Rate / 100;  // 10 ms: the capture's latency
constexpr auto RetryPeriod = std::chrono::seconds(1);

// Connecting, recording and calling the sink happen on one thread: run() repeats session(), which
// pumps a private main loop until the connection ends or stop() is called. Inside that loop the
// callbacks form a chain: contextState asks for the server's info, serverInfo picks the device and
// opens the stream, streamState announces it, and readable passes the frames on.
class ServerSource : public Source {
public:
    explicit ServerSource(ServerDevice d) : device(d) {}
    ~ServerSource() override { stop(); }

    void start(FrameSink& s) override
    {
        // Joining an earlier thread first lets sink and stopping be changed without a race.
        stop();
        sink = &s;
        stopping = false;
        thread = std::thread([this] { run(); });
    }

    // Must not be called from the sink's callbacks: they run on the thread joined here, and run()
    // reports Waiting with the mutex held.
    void stop() override
    {
        {
            // Setting the flag under the mutex closes the gap between run()'s check of it and its
            // sleep, where a notification would be lost. The same lock keeps session() from
            // freeing the loop while it is being woken.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            if (loop)
                pa_mainloop_wakeup(loop);
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    uint64_t lostFrames() const override { return lost.load(std::memory_order_relaxed); }

private:
    // One connection, from connecting to its end.
    struct Session {
        ServerSource* self = nullptr;
        pa_context* context = nullptr;
        pa_stream* stream = nullptr;
        bool ended = false;
        bool live = false;
        std::string device;
        std::string why;

        // The first reason is kept, so a later callback in the same pass cannot replace the cause.
        void end(const std::string& reason)
        {
            if (!ended)
                why = reason;
            ended = true;
        }
    };

    void run()
    {
        // Once the server was there, a failed reconnection still reads as the server gone.
        bool hadServer = false;
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            // session() takes the mutex itself and lasts as long as the connection, so holding it
            // here would deadlock.
            lock.unlock();
            bool live = false;
            std::string why = session(&live);
            lock.lock();
            if (stopping)
                break;
            hadServer = hadServer || live;
            // A live session that breaks reports its own reason; if the next try is refused, that
            // reads "the sound server went away (no sound server: ...)". Before the first live
            // session the bare reason is given.
            if (hadServer && !live)
                why = "the sound server went away (" + why + ")";
            sink->status(SourceState::Waiting, why.c_str());
            wake.wait_for(lock, RetryPeriod, [this] { return stopping.load(); });
        }
    }

    // Answers why the connection ended; *live says whether frames flowed before.
    std::string session(bool* live)
    {
        pa_mainloop* ml = pa_mainloop_new();
        {
            std::lock_guard<std::mutex> lock(mutex);
            loop = ml;
        }
        // The callbacks hold a pointer to this local, so the stream and context must be let go
        // before it leaves scope.
        Session s;
        s.self = this;
        s.context = pa_context_new(pa_mainloop_get_api(ml), "Panorin");
        pa_context_set_state_callback(s.context, &ServerSource::contextState, &s);
        // With NOAUTOSPAWN a missing server ends the session instead of being launched.
        if (pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            s.end(std::string("no sound server: ") + pa_strerror(pa_context_errno(s.context)));
        // Each pass blocks until there is something to dispatch; pa_mainloop_wakeup makes it
        // return early, and the condition then sees stopping.
        while (!s.ended && !stopping)
            if (pa_mainloop_iterate(ml, 1, nullptr) < 0)
                s.end("the sound server's connection broke");
        if (s.stream) {
            // Detached first, or disconnecting would report the stream as terminated through
            // streamState. Teardown goes from stream to context to main loop, as each relies on
            // the next.
            pa_stream_set_read_callback(s.stream, nullptr, nullptr);
            pa_stream_set_state_callback(s.stream, nullptr, nullptr);
            pa_stream_disconnect(s.stream);
            pa_stream_unref(s.stream);
        }
        pa_context_set_state_callback(s.context, nullptr, nullptr);
        pa_context_disconnect(s.context);
        pa_context_unref(s.context);
        {
            // Cleared under the mutex before the free, so stop() finds either a loop that still
            // exists or null.
            std::lock_guard<std::mutex> lock(mutex);
            loop = nullptr;
        }
        pa_mainloop_free(ml);
        *live = s.live;
        return s.why;
    }

    static void contextState(pa_context* c, void* userdata)
    {
        auto* s = static_cast<Session*>(userdata);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            // Dropping the reference does not cancel the request; serverInfo is still called when
            // the answer arrives.
            pa_operation_unref(pa_context_get_server_info(c, &ServerSource::serverInfo, s));
            break;
        case PA_CONTEXT_FAILED:
            s->end(std::string(s->live ? "the sound server went away: " : "no sound server: ") +
                   pa_strerror(pa_context_errno(c)));
            break;
        case PA_CONTEXT_TERMINATED:
            s->end("the sound server went away");
            break;
        default:
            break;
        }
    }

    static void serverInfo(pa_context* c, const pa_server_info* info, void* userdata)
    {
        auto* s = static_cast<Session*>(userdata);
        const bool monitor = s->self->device == ServerDevice::Monitor;
        const char* name = info ? (monitor ? info->default_sink_name : info->default_source_name) : nullptr;
        if (!name || !*name) {
            s->end(monitor ? "the sound server has no default output" : "the sound server has no default input");
            return;
        }
        // PulseAudio names an output's monitor source after the output: "speakers" is recorded
        // through "speakers.monitor".
        s->device = monitor ? std::string(name) + ".monitor" : std::string(name);
        // The server converts to this format, so the sink gets 48000 Hz stereo floats whatever the
        // device's own rate.
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, Rate, 2};
        pa_channel_map map;
        pa_channel_map_init_stereo(&map);
        s->stream = pa_stream_new(c, "Spectrum analyser", &spec, &map);
        if (!s->stream) {
            s->end(std::string("cannot record: ") + pa_strerror(pa_context_errno(c)));
            return;
        }
        pa_stream_set_state_callback(s->stream, &ServerSource::streamState, s);
        pa_stream_set_read_callback(s->stream, &ServerSource::readable, s);
        pa_stream_set_overflow_callback(s->stream, &ServerSource::overflow, s);
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(-1);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        // 480 frames of 8 bytes make a fragment of 3840 bytes. The fields set to -1 leave their
        // choice to the server.
        attr.fragsize = FragmentFrames * FrameBytes;
        if (pa_stream_connect_record(s->stream, s->device.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0)
            s->end("cannot record from " + s->device + ": " + pa_strerror(pa_context_errno(c)));
    }

    static void streamState(pa_stream* stream, void* userdata)
    {
        auto* s = static_cast<Session*>(userdata);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            // Tells run() that the server was there. started() comes first, so that the sink knows
            // the rate before frames arrive.
            s->live = true;
            s->self->sink->started(Rate);
            s->self->sink->status(SourceState::Live, s->device.c_str());
            break;
        case PA_STREAM_FAILED:
            s->end("cannot record from " + s->device + ": " +
                   pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
            break;
        case PA_STREAM_TERMINATED:
            s->end(s->device + " went away");
            break;
        default:
            break;
        }
    }

    static void readable(pa_stream* stream, size_t, void* userdata)
    {
        auto* s = static_cast<Session*>(userdata);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0) {
            // Zero bytes means an empty buffer, with nothing to drop. A hole has a length but no
            // data and must still be dropped, or the next peek would return it again.
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            if (data)
                s->self->sink->frames(static_cast<const float*>(data), bytes / FrameBytes);
            else  // a hole: frames the server did not have for us
                s->self->lost.fetch_add(bytes / FrameBytes, std::memory_order_relaxed);
            pa_stream_drop(stream);
        }
    }

    static void overflow(pa_stream*, void* userdata)
    {
        // The server dropped data we did not read in time; it does not say how much, so count
        // one fragment.
        static_cast<Session*>(userdata)->self->lost.fetch_add(FragmentFrames, std::memory_order_relaxed);
    }

    ServerDevice device;
    FrameSink* sink = nullptr;
    std::thread thread;
    std::mutex mutex;  // only between this thread and stop()
    std::condition_variable wake;
    // Atomic because session() polls it without the mutex.
    std::atomic<bool> stopping{false};
    pa_mainloop* loop = nullptr;
    std::atomic<uint64_t> lost{0};
};

}  // namespace

std::unique_ptr<Source> makeServerSource(ServerDevice device) { return std::make_unique<ServerSource>(device); }

}  // namespace sound
