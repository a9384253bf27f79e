// The connection that comes back by itself, the virtual output device and
// the output stream.
#include "audio/chainserver.h"

#include <pulse/pulseaudio.h>

#include <unistd.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "audio/chainqueue.h"

namespace chain {

namespace {

constexpr int SampleRate = 48000;
constexpr pa_usec_t RetryUsec = 1000000;

// The sound threads run before the desktop's other work where the system
// lets them (real-time round-robin at a low priority), so that a busy
// machine does not leave the output without sound. Once per thread; where it
// is not allowed they stay as they are.
void raiseThisThread()
{
    thread_local bool tried = false;
    if (tried) {
        return;
    }
    tried = true;
    sched_param param{};
    param.sched_priority = std::min(5, sched_get_priority_max(SCHED_RR));
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

}  // namespace

ServerLink::ServerLink() = default;

ServerLink::~ServerLink() { assert(loop == nullptr && "a subclass must call stop() in its destructor"); }

void ServerLink::start()
{
    loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_lock(loop);
    connect();
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_start(loop);
}

void ServerLink::stop()
{
    if (loop == nullptr) {
        return;
    }
    pa_threaded_mainloop_lock(loop);
    if (context != nullptr) {
        if (pa_context_get_state(context) == PA_CONTEXT_READY) {
            leaving(context);
        }
    }
    // The server may have gone while leaving() waited.
    if (context != nullptr) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        lost();
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    for (pa_time_event** e : {&retryEvent, &againEvent}) {
        if (*e != nullptr) {
            pa_threaded_mainloop_get_api(loop)->time_free(*e);
            *e = nullptr;
        }
    }
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
    linkState = LinkState::Waiting;
}

void ServerLink::connect()
{
    pa_context* c = pa_context_new(pa_threaded_mainloop_get_api(loop), "Panorin");
    context = c;
    pa_context_set_state_callback(c, &ServerLink::contextState, this);
    // A failure may already have reached contextState(), which then let the context go.
    if (pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context == c) {
        pa_context_set_state_callback(c, nullptr, nullptr);
        pa_context_unref(c);
        context = nullptr;
        scheduleRetry();
    }
}

void ServerLink::scheduleRetry()
{
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), RetryUsec);
    retryEvent = pa_threaded_mainloop_get_api(loop)->time_new(pa_threaded_mainloop_get_api(loop), &when,
                                                              &ServerLink::retry, this);
}

void ServerLink::retry(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self)
{
    auto* link = static_cast<ServerLink*>(self);
    api->time_free(e);
    link->retryEvent = nullptr;
    link->connect();
}

void ServerLink::again()
{
    lost();
    if (againEvent != nullptr) {
        return;
    }
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), RetryUsec);
    againEvent = pa_threaded_mainloop_get_api(loop)->time_new(pa_threaded_mainloop_get_api(loop), &when,
                                                              &ServerLink::retryStreams, this);
}

void ServerLink::retryStreams(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self)
{
    auto* link = static_cast<ServerLink*>(self);
    api->time_free(e);
    link->againEvent = nullptr;
    if (link->context != nullptr && pa_context_get_state(link->context) == PA_CONTEXT_READY) {
        link->ready(link->context);
    }
}

void ServerLink::streamState(pa_stream* s, void* self)
{
    if (pa_stream_get_state(s) == PA_STREAM_FAILED) {
        static_cast<ServerLink*>(self)->again();
    }
}

void ServerLink::contextState(pa_context* c, void* self)
{
    auto* link = static_cast<ServerLink*>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        link->linkState = LinkState::Live;
        link->ready(c);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // libpulse holds a reference while it calls us, so the context may go here.
        link->linkState = LinkState::Waiting;
        link->lost();
        pa_context_set_state_callback(c, nullptr, nullptr);
        pa_context_unref(c);
        link->context = nullptr;
        link->scheduleRetry();
        break;
    default:
        break;
    }
}

namespace {

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The module's arguments, naming this process as the device's maker.
std::string sinkArguments()
{
    const long pid = static_cast<long>(getpid());
    return "sink_name=" + std::string(VirtualSink::Name) +
           " rate=48000 channels=2 sink_properties='device.description=\"" + VirtualSink::Description + "\" " +
           VirtualSink::OwnerPid + "=" + std::to_string(pid) + " " + VirtualSink::OwnerToken + "=\"" +
           processToken(pid) + "\"'";
}

}  // namespace

std::string processToken(long pid)
{
    // The start time is the 22nd field of the process's stat, the 20th after
    // the name, which ends at the last ')'.
    const std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    if (pid <= 0 || name == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(name + 1));
    std::string start;
    for (int i = 0; i < 20 && fields >> start; ++i) {
    }
    char ns[64] = {};
    const ssize_t n = readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
    if (!fields || n <= 0) {
        return {};
    }
    return firstLine("/proc/sys/kernel/random/boot_id") + "/" + std::string(ns, static_cast<size_t>(n)) + "/" + start;
}

bool ownerGone(const char* pid, const char* token)
{
    if (pid == nullptr || token == nullptr) {
        return false;  // not made by this program, or by one that did not say
    }
    const std::string written(token);
    const std::string here = processToken(static_cast<long>(getpid()));
    const size_t place = here.rfind('/');
    if (place == std::string::npos || written.compare(0, place + 1, here, 0, place + 1) != 0) {
        return false;
    }
    char* end = nullptr;
    const long id = std::strtol(pid, &end, 10);
    return end == pid || *end != '\0' || processToken(id) != written;
}

VirtualSink::VirtualSink() : arguments(sinkArguments()), module(PA_INVALID_INDEX) { start(); }

VirtualSink::~VirtualSink() { stop(); }

void VirtualSink::ready(pa_context* context)
{
    pa_operation_unref(pa_context_get_sink_info_by_name(context, Name, &VirtualSink::found, this));
}

void VirtualSink::load(pa_context* context)
{
    pa_operation_unref(
        pa_context_load_module(context, "module-null-sink", arguments.c_str(), &VirtualSink::loaded, this));
}

void VirtualSink::found(pa_context* c, const pa_sink_info* info, int eol, void* self)
{
    auto* sink = static_cast<VirtualSink*>(self);
    if (info != nullptr) {
        const char* pid = pa_proplist_gets(info->proplist, OwnerPid);
        const char* token = pa_proplist_gets(info->proplist, OwnerToken);
        if (pid != nullptr && token != nullptr && std::to_string(static_cast<long>(getpid())) == pid &&
            processToken(static_cast<long>(getpid())) == token) {
            // Ours, from before the connection broke.
            sink->module = info->owner_module;
            sink->exists = true;
        } else if (ownerGone(pid, token) && info->owner_module != PA_INVALID_INDEX) {
            // Left by a copy that was killed or crashed: made anew, ours.
            sink->replacing = true;
            pa_operation_unref(pa_context_unload_module(c, info->owner_module, &VirtualSink::staleUnloaded, sink));
        } else {
            // Another running copy made it: use it, leave it to that copy.
            sink->exists = true;
        }
        return;
    }
    if (sink->exists || sink->replacing) {
        return;
    }
    (void)eol;  // end of the list, or no such device: make it
    sink->load(c);
}

void VirtualSink::staleUnloaded(pa_context* c, int, void* self)
{
    auto* sink = static_cast<VirtualSink*>(self);
    sink->replacing = false;
    sink->load(c);
}

void VirtualSink::loaded(pa_context*, uint32_t index, void* self)
{
    auto* sink = static_cast<VirtualSink*>(self);
    if (index != PA_INVALID_INDEX) {
        sink->module = index;
        sink->exists = true;
    }
}

void VirtualSink::lost()
{
    module = PA_INVALID_INDEX;
    replacing = false;
    exists = false;
}

void VirtualSink::leaving(pa_context* context)
{
    if (module == PA_INVALID_INDEX) {
        return;
    }
    pa_operation* op = pa_context_unload_module(context, module, &VirtualSink::unloaded, this);
    while (op != nullptr && pa_operation_get_state(op) == PA_OPERATION_RUNNING &&
           pa_context_get_state(context) == PA_CONTEXT_READY) {
        pa_threaded_mainloop_wait(loop);
    }
    if (op != nullptr) {
        pa_operation_unref(op);
    }
    module = PA_INVALID_INDEX;
    exists = false;
}

void VirtualSink::unloaded(pa_context*, int, void* self)
{
    pa_threaded_mainloop_signal(static_cast<VirtualSink*>(self)->loop, 0);
}

ServerOutput::ServerOutput(Renderer& renderer, int channels, std::string device)
    : renderer(renderer), channels(channels == 6 ? 6 : 2), device(std::move(device))
{
    start();
}

ServerOutput::~ServerOutput() { stop(); }

void ServerOutput::ready(pa_context* context)
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, SampleRate, static_cast<uint8_t>(channels)};
    pa_channel_map map;
    // WAVEEX order for six channels: front left, front right, centre, LFE, rear left, rear right.
    pa_channel_map_init_auto(&map, static_cast<unsigned>(channels), PA_CHANNEL_MAP_WAVEEX);
    stream = pa_stream_new(context, "Sonorel amplifier", &spec, &map);
    if (stream == nullptr) {
        return;
    }
    server = context;
    starting = true;
    pa_stream_set_state_callback(stream, &ServerOutput::outputState, this);
    pa_stream_set_moved_callback(stream, &ServerOutput::moved, this);
    pa_stream_set_write_callback(stream, &ServerOutput::writable, this);
    pa_stream_set_underflow_callback(stream, &ServerOutput::underflow, this);
    // Requests come as soon as a quarter of the buffer has been played (the
    // device then keeps only that much itself), so most of the buffer is
    // sound waiting when the machine stalls.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(LatencyMs * 1000, &spec));
    attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(LatencyMs * 1000 / 4, &spec));
    // Playback starts (and starts again after running dry) once a request's worth waits.
    attr.prebuf = attr.minreq;
    attr.fragsize = static_cast<uint32_t>(-1);
    if (pa_stream_connect_playback(stream, device.empty() ? nullptr : device.c_str(), &attr, PA_STREAM_EARLY_REQUESTS,
                                   nullptr, nullptr) < 0) {
        again();
    }
}

void ServerOutput::outputState(pa_stream* s, void* self)
{
    ServerLink::streamState(s, self);
    if (pa_stream_get_state(s) == PA_STREAM_READY) {
        static_cast<ServerOutput*>(self)->keepOffTheDevice();
    }
}

void ServerOutput::moved(pa_stream*, void* self) { static_cast<ServerOutput*>(self)->keepOffTheDevice(); }

void ServerOutput::keepOffTheDevice()
{
    const char* on = stream != nullptr ? pa_stream_get_device_name(stream) : nullptr;
    intoItself = on != nullptr && std::string(on) == VirtualSink::Name;
    if (intoItself && !searching) {
        // The default output is the amplifier's own device (a desktop's sound
        // settings make the chosen output the default): play on another one,
        // and silence until then, or for good when there is none.
        pa_operation* o = pa_context_get_sink_info_list(server, &ServerOutput::otherSink, this);
        if (o != nullptr) {
            searching = true;
            pa_operation_unref(o);
        }
    }
}

void ServerOutput::otherSink(pa_context* c, const pa_sink_info* info, int eol, void* self)
{
    auto* output = static_cast<ServerOutput*>(self);
    if (eol != 0 || info == nullptr) {
        output->searching = false;
        return;
    }
    if (!output->searching || output->stream == nullptr || std::string(info->name) == VirtualSink::Name) {
        return;
    }
    // The first other device; moved() looks again once it is there.
    output->searching = false;
    pa_operation* o = pa_context_move_sink_input_by_index(c, pa_stream_get_index(output->stream), info->index,
                                                          nullptr, nullptr);
    if (o != nullptr) {
        pa_operation_unref(o);
    }
}

void ServerOutput::lost()
{
    intoItself = false;
    searching = false;
    if (stream != nullptr) {
        pa_stream_set_moved_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
}

void ServerOutput::writable(pa_stream* s, size_t bytes, void* self)
{
    raiseThisThread();
    auto* output = static_cast<ServerOutput*>(self);
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(output->channels);
    // The server asks for what its buffer lacks: fill at least what keeps
    // half the buffer waiting there, and more only as the input has it.
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(s);
    const size_t keep = attr != nullptr ? attr->tlength / 2 : 0;
    // A stream starting (or starting again after running dry) fills all it is
    // asked for: that sets the delay the input's sound keeps from then on.
    size_t least = output->starting.exchange(false, std::memory_order_relaxed) ? bytes
                   : bytes > keep                                             ? bytes - keep
                                                                              : 0;
    while (bytes >= frameBytes) {
        // The server's own memory block: nothing is allocated here.
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(s, &data, &size) < 0 || data == nullptr || size < frameBytes) {
            return;
        }
        const int frames = static_cast<int>(size / frameBytes);
        const int atLeast = static_cast<int>(std::min(least, size) / frameBytes);
        const int n = output->renderer.render(static_cast<float*>(data), frames, atLeast);
        if (n <= 0) {
            pa_stream_cancel_write(s);
            return;
        }
        if (output->intoItself) {
            std::fill_n(static_cast<float*>(data), static_cast<size_t>(n) * output->channels, 0.0f);
        }
        const size_t written = static_cast<size_t>(n) * frameBytes;
        pa_stream_write(s, data, written, nullptr, 0, PA_SEEK_RELATIVE);
        output->played.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
        bytes -= written;
        least -= std::min(least, written);
        if (n < frames) {
            return;  // the rest comes with the server's next request
        }
    }
}

void ServerOutput::underflow(pa_stream*, void* self)
{
    auto* output = static_cast<ServerOutput*>(self);
    output->starting.store(true, std::memory_order_relaxed);
    const uint64_t n = output->underrunCount.fetch_add(1, std::memory_order_acq_rel);
    if (n < KeptUnderruns) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        output->underrunAt[n].store(static_cast<uint64_t>(std::chrono::nanoseconds(now).count()),
                                    std::memory_order_release);
    }
}

std::vector<double> ServerOutput::underrunTimes() const
{
    const uint64_t n = std::min<uint64_t>(underrunCount.load(std::memory_order_acquire), KeptUnderruns);
    std::vector<double> times;
    for (uint64_t i = 0; i < n; ++i) {
        times.push_back(static_cast<double>(underrunAt[i].load(std::memory_order_acquire)) * 1e-9);
    }
    return times;
}

}  // namespace chain

namespace chain {

ServerCapture::ServerCapture(FrameQueue& queue, std::string device, bool recordingOnly)
    : queue(queue), device(std::move(device)), recordingOnly(recordingOnly)
{
    start();
}

ServerCapture::~ServerCapture() { stop(); }

void ServerCapture::ready(pa_context* context)
{
    if (!recordingOnly) {
        open(context);
        return;
    }
    pa_operation* o = pa_context_get_source_info_by_name(context, device.c_str(), &ServerCapture::checked, this);
    if (o != nullptr) {
        checking = true;
        pa_operation_unref(o);
    } else {
        again();
    }
}

void ServerCapture::checked(pa_context* c, const pa_source_info* info, int eol, void* self)
{
    auto* capture = static_cast<ServerCapture*>(self);
    if (!capture->checking) {
        return;
    }
    if (eol != 0) {
        // No such device (yet): look again in a second.
        capture->checking = false;
        capture->again();
        return;
    }
    if (info == nullptr) {
        return;
    }
    capture->checking = false;
    const bool monitor = info->monitor_of_sink != 0xffffffffu;
    capture->monitorRefused.store(monitor, std::memory_order_relaxed);
    if (monitor) {
        capture->again();
    } else if (capture->stream == nullptr) {
        capture->open(c);
    }
}

void ServerCapture::captureState(pa_stream* s, void* self)
{
    ServerLink::streamState(s, self);
    if (pa_stream_get_state(s) == PA_STREAM_READY) {
        moved(s, self);
    }
}

void ServerCapture::moved(pa_stream* s, void* self)
{
    auto* capture = static_cast<ServerCapture*>(self);
    if (!capture->recordingOnly || capture->checking) {
        return;
    }
    // The server moves a stream whose device went away to the default,
    // which may be a monitor: look at where it is now.
    pa_operation* o = pa_context_get_source_info_by_index(pa_stream_get_context(s), pa_stream_get_device_index(s),
                                                          &ServerCapture::checked, self);
    if (o != nullptr) {
        capture->checking = true;
        pa_operation_unref(o);
    }
}

void ServerCapture::open(pa_context* context)
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, SampleRate, 2};
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    stream = pa_stream_new(context, "Sonorel amplifier input", &spec, &map);
    if (stream == nullptr) {
        return;
    }
    pa_stream_set_state_callback(stream, &ServerCapture::captureState, this);
    pa_stream_set_moved_callback(stream, &ServerCapture::moved, this);
    pa_stream_set_read_callback(stream, &ServerCapture::readable, this);
    pa_stream_set_overflow_callback(stream, &ServerCapture::overflow, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(5000, &spec));
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    if (pa_stream_connect_record(stream, device.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
        again();
    }
}

void ServerCapture::lost()
{
    checking = false;
    if (stream != nullptr) {
        pa_stream_set_moved_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_overflow_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
}

void ServerCapture::readable(pa_stream* s, size_t, void* self)
{
    raiseThisThread();
    auto* capture = static_cast<ServerCapture*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
        const size_t frames = bytes / (2 * sizeof(float));
        if (data != nullptr) {
            capture->queue.push(static_cast<const float*>(data), frames);
        } else {
            // A hole in the recording: silence of its length.
            static const float silence[2 * 256] = {};
            for (size_t left = frames; left > 0;) {
                const size_t n = std::min<size_t>(left, 256);
                capture->queue.push(silence, n);
                left -= n;
            }
        }
        pa_stream_drop(s);
    }
}

void ServerCapture::overflow(pa_stream*, void* self)
{
    static_cast<ServerCapture*>(self)->overflowCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace chain
