// The amplifier: the selected input's sound, the chain, the default output.
#include "audio/chainamplifier.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "audio/inputfeed.h"
#include "audio/source.h"

namespace chain {

namespace {

// The capture hands over 5 ms at a time; the output takes what has arrived
// whenever its server asks (every 10 ms or so), so little waits here.
// More than 40 ms waiting means the two clocks drifted: skip ahead.
constexpr size_t QueueFrames = SampleRate;
constexpr size_t MaxDelayFrames = SampleRate * 40 / 1000;
// What stays waiting all through a second (the capture started first, a
// hiccup passed) is only delay: more than SlackFrames of it above
// TargetFrames, and all but TargetFrames is dropped, once.
constexpr size_t TargetFrames = SampleRate * 2 / 1000;
constexpr size_t SlackFrames = SampleRate * 5 / 1000;
constexpr size_t WatchFrames = SampleRate;
// A queue silent this long is not delivering (not started, or gone).
constexpr size_t QuietFrames = SampleRate / 10;
// The tap holds a quarter of a second: the analyser reads it every 10 ms.
constexpr size_t TapFrames = SampleRate / 4;
// Without an output stream the chain renders this many frames every 10 ms.
constexpr int PaceFrames = SampleRate / 100;

// The server's default recording source or its default output's monitor.
class CaptureFeeder : public InputFeeder {
public:
    CaptureFeeder(const char* device, bool recordingOnly) : capture(queue, device, recordingOnly) {}
    bool refused() const override { return capture.refused(); }

private:
    ServerCapture capture;
};

// A file read ahead on a thread of its own, keeping about 30 ms waiting.
class FileFeeder : public InputFeeder {
public:
    explicit FileFeeder(std::unique_ptr<FileFeed> f) : file(std::move(f)), reader([this] { run(); }) {}
    ~FileFeeder() override
    {
        running.store(false, std::memory_order_relaxed);
        reader.join();
    }

private:
    void run()
    {
        constexpr size_t Ahead = SampleRate * 30 / 1000;
        constexpr int Block = SampleRate * 5 / 1000;
        float block[2 * Block];
        while (running.load(std::memory_order_relaxed)) {
            if (queue.waiting() >= Ahead) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            file->read(block, Block);
            queue.push(block, Block);
        }
    }

    std::unique_ptr<FileFeed> file;
    std::atomic<bool> running{true};
    std::thread reader;  // last: it reads the members above
};

// The analyser's side of the tap: a thread that hands what waits in it to
// the sink every 10 ms, live while sound arrives.
class TapSource : public sound::Source {
public:
    TapSource(FrameQueue& tap, std::atomic<bool>& tapping) : tap(tap), tapping(tapping) {}
    ~TapSource() override { stop(); }
    void start(sound::FrameSink& sink) override
    {
        stop();
        running.store(true, std::memory_order_relaxed);
        reader = std::thread([this, &sink] { run(sink); });
    }
    void stop() override
    {
        running.store(false, std::memory_order_relaxed);
        if (reader.joinable())
            reader.join();
        tapping.store(false, std::memory_order_relaxed);
    }

private:
    void run(sound::FrameSink& sink)
    {
        tap.skip(tap.waiting());
        tapping.store(true, std::memory_order_relaxed);
        sink.started(SampleRate);
        sink.status(sound::SourceState::Waiting, "waiting for the amplifier");
        float block[2 * 512];
        int quiet = 0;  // periods without sound
        bool live = false;
        while (running.load(std::memory_order_relaxed)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            size_t n = tap.waiting();
            if (n > 0 && !live) {
                live = true;
                sink.status(sound::SourceState::Live, "the amplifier's input");
            }
            quiet = n > 0 ? 0 : quiet + 1;
            if (quiet == 20 && live) {
                live = false;
                sink.status(sound::SourceState::Waiting, "the amplifier is not running");
            }
            while (n > 0) {
                const size_t m = tap.pop(block, std::min<size_t>(n, 512));
                if (m == 0)
                    break;
                sink.frames(block, m);
                n -= m;
            }
        }
    }

    FrameQueue& tap;
    std::atomic<bool>& tapping;
    std::atomic<bool> running{false};
    std::thread reader;
};

bool fromFeeder(Amplifier::Feed f)
{
    return f == Amplifier::Feed::File || f == Amplifier::Feed::Desktop || f == Amplifier::Feed::Input;
}

}  // namespace

InputFeeder::InputFeeder() : queue(QueueFrames, MaxDelayFrames) {}

Amplifier::Amplifier(int outputChannels, bool play)
    : queue(QueueFrames, MaxDelayFrames),
      tap(TapFrames, TapFrames),
      capture(queue, VirtualSink::Monitor),
      processor(outputChannels)
{
    if (play) {
        output = std::make_unique<ServerOutput>(static_cast<Renderer&>(*this), processor.outputChannels());
    } else {
        pacing.store(true, std::memory_order_relaxed);
        pacer = std::thread([this] { pace(); });
    }
}

Amplifier::~Amplifier()
{
    output.reset();
    pacing.store(false, std::memory_order_relaxed);
    if (pacer.joinable())
        pacer.join();
    delete pending.exchange(nullptr);
    delete retired.exchange(nullptr);
    delete current.exchange(nullptr);
}

void Amplifier::pace()
{
    auto next = std::chrono::steady_clock::now();
    float* scratch = new float[static_cast<size_t>(PaceFrames) * MaxOutputChannels];
    while (pacing.load(std::memory_order_relaxed)) {
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
        render(scratch, PaceFrames, PaceFrames);
    }
    delete[] scratch;
}

void Amplifier::change(Feed what, float hz, InputFeeder* feeder)
{
    delete pending.exchange(feeder);
    wantedHz.store(hz, std::memory_order_relaxed);
    wanted.store(what, std::memory_order_release);
    wish.fetch_add(1, std::memory_order_acq_rel);
    collect();
}

void Amplifier::feed(Feed what, float toneHz)
{
    if (fromFeeder(what))
        what = Feed::Silence;
    change(what, what == Feed::Tone ? toneHz : 0, nullptr);
}

bool Amplifier::feedFile(const std::string& path, std::string* error)
{
    std::unique_ptr<FileFeed> file = FileFeed::open(path, error);
    if (!file) {
        change(Feed::Silence, 0, nullptr);
        return false;
    }
    change(Feed::File, 0, new FileFeeder(std::move(file)));
    return true;
}

void Amplifier::feedServer(Feed what)
{
    if (what != Feed::Desktop && what != Feed::Input) {
        feed(what);
        return;
    }
    const bool desktop = what == Feed::Desktop;
    change(what, 0, new CaptureFeeder(desktop ? "@DEFAULT_MONITOR@" : "@DEFAULT_SOURCE@", !desktop));
}

const InputFeeder* Amplifier::watchedFeeder() const
{
    if (!fromFeeder(feeding()))
        return nullptr;
    const InputFeeder* p = pending.load(std::memory_order_acquire);
    return p != nullptr ? p : current.load(std::memory_order_acquire);
}

size_t Amplifier::feederFrames() const
{
    const InputFeeder* f = watchedFeeder();
    return f != nullptr ? f->frames().pushed() : 0;
}

bool Amplifier::feederRefused() const
{
    const InputFeeder* f = watchedFeeder();
    return f != nullptr && f->refused();
}

void Amplifier::collect() { delete retired.exchange(nullptr); }

std::unique_ptr<sound::Source> Amplifier::makeTapSource() { return std::make_unique<TapSource>(tap, tapping); }

void Amplifier::popHeard(FrameQueue& from, int frames)
{
    // A queue that has delivered and now comes up short leaves a hole in the sound.
    if (from.pop(input, static_cast<size_t>(frames)) < static_cast<size_t>(frames) && from.pushed() > 0)
        gapCount.fetch_add(1, std::memory_order_relaxed);
}

void Amplifier::fetchInput(int frames)
{
    const uint32_t w = wish.load(std::memory_order_acquire);
    bool changing = w != heardWish;
    InputFeeder* feeder = current.load(std::memory_order_relaxed);
    if (!changing && heard == Feed::Device && inputLevel == 1.0f) {
        popHeard(queue, frames);
        return;
    }
    // The device's monitor is drained whatever is heard, so it never brings old sound.
    if (heard != Feed::Device)
        queue.skip(queue.waiting());
    else
        popHeard(queue, frames);
    if (fromFeeder(heard)) {
        if (feeder != nullptr)
            popHeard(feeder->frames(), frames);
        else
            std::fill(input, input + 2 * frames, 0.0f);
    }
    constexpr float Step = 1.0f / RampFrames;
    constexpr double ToneAmplitude = 0.25;  // -12 dBFS
    for (int i = 0; i < frames; ++i) {
        if (changing && inputLevel == 0.0f) {
            // Silent now: take the new wish. A feeder still waiting to be
            // freed holds the old one back until the next time.
            if (retired.load(std::memory_order_acquire) == nullptr) {
                heard = wanted.load(std::memory_order_acquire);
                heardHz = wantedHz.load(std::memory_order_relaxed);
                heardWish = w;
                InputFeeder* next = pending.exchange(nullptr, std::memory_order_acq_rel);
                if (next != nullptr || !fromFeeder(heard)) {
                    retired.store(feeder, std::memory_order_release);
                    feeder = next;
                    current.store(feeder, std::memory_order_release);
                }
                if (feeder != nullptr)
                    feeder->frames().skip(feeder->frames().waiting());
                changing = false;
                // The rest of this chunk starts from silence.
                std::fill(input + 2 * i, input + 2 * frames, 0.0f);
            }
        }
        const float target = changing || heard == Feed::Silence ? 0.0f : 1.0f;
        inputLevel = target > inputLevel ? std::min(target, inputLevel + Step) : std::max(target, inputLevel - Step);
        if (heard == Feed::Tone) {
            const float v = static_cast<float>(ToneAmplitude * std::sin(2 * M_PI * phase));
            phase += static_cast<double>(heardHz) / SampleRate;
            phase -= std::floor(phase);
            input[2 * i] = input[2 * i + 1] = v;
        } else if (heard == Feed::Silence) {
            input[2 * i] = input[2 * i + 1] = 0.0f;
        }
        input[2 * i] *= inputLevel;
        input[2 * i + 1] *= inputLevel;
    }
}

int Amplifier::render(float* out, int frames, int least)
{
    Settings s;
    if (mailbox.take(s)) {
        processor.set(s);
    }
    InputFeeder* feeder = current.load(std::memory_order_relaxed);
    FrameQueue* playedQueue = &queue;
    if (fromFeeder(heard)) {
        playedQueue = feeder == nullptr ? nullptr : &feeder->frames();
    }
    // A file's queue is read ahead: what waits there is not delay.
    FrameQueue* heardQueue = heard == Feed::File ? nullptr : playedQueue;
    watched += static_cast<size_t>(frames);
    if (watched >= WatchFrames) {
        if (heardQueue != nullptr && lowest != SIZE_MAX && lowest > TargetFrames + SlackFrames) {
            heardQueue->skip(lowest - TargetFrames);
        }
        lowest = SIZE_MAX;
        watched = 0;
    }
    const bool tapOn = tapping.load(std::memory_order_relaxed);
    const bool recording = recordingOn.load(std::memory_order_relaxed);
    // While a queue is heard steadily, only what has arrived is played: the
    // output's own buffer waits for the rest rather than playing a hole. A
    // queue that has brought nothing for a while is not waited for.
    if (playedQueue != nullptr && playedQueue->pushed() != lastPushed) {
        lastPushed = playedQueue->pushed();
        quietFrames = 0;
    }
    const bool steady = wish.load(std::memory_order_acquire) == heardWish && inputLevel == 1.0f && passLevel == 1.0f;
    if (steady && playedQueue != nullptr && quietFrames < QuietFrames) {
        frames = std::max(least, std::min(frames, static_cast<int>(playedQueue->waiting())));
    }
    quietFrames += static_cast<size_t>(frames);
    const int rendered = frames;
    while (frames > 0) {
        const int n = std::min(frames, Chunk);
        fetchInput(n);
        if (tapOn)
            tap.push(input, static_cast<size_t>(n));
        // The desktop is never played back (it is already heard and would
        // feed back); the recording input only when asked for.
        const bool pass = !(heard == Feed::Desktop || (heard == Feed::Input && !recording));
        const float* in = input;
        if (!pass || passLevel < 1.0f) {
            constexpr float Step = 1.0f / RampFrames;
            const float target = pass ? 1.0f : 0.0f;
            for (int i = 0; i < n; ++i) {
                passLevel = target > passLevel ? std::min(target, passLevel + Step) : std::max(target, passLevel - Step);
                played[2 * i] = input[2 * i] * passLevel;
                played[2 * i + 1] = input[2 * i + 1] * passLevel;
            }
            in = played;
        }
        processor.process(in, out, n);
        out += static_cast<size_t>(n) * processor.outputChannels();
        frames -= n;
    }
    // What is left waiting once the output has taken its share.
    if (heardQueue != nullptr) {
        lowest = std::min(lowest, heardQueue->waiting());
    }
    return rendered;
}

}  // namespace chain
