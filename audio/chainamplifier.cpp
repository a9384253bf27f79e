// The amplifier: the virtual device's monitor, the chain, the default output.
#include "audio/chainamplifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace chain {

namespace {

// The capture hands over 5 ms at a time; the output asks for about 7.5 ms.
// More than 40 ms waiting means the two clocks drifted: skip ahead.
constexpr size_t QueueFrames = SampleRate;
constexpr size_t MaxDelayFrames = SampleRate * 40 / 1000;
// What stays waiting all through a second (the capture started first, a
// hiccup passed) is only delay: more than SlackFrames of it above
// TargetFrames, and all but TargetFrames is dropped, once.
constexpr size_t TargetFrames = SampleRate * 20 / 1000;
constexpr size_t SlackFrames = SampleRate * 5 / 1000;
constexpr size_t WatchFrames = SampleRate;

}  // namespace

Amplifier::Amplifier(int outputChannels, bool play)
    : queue(QueueFrames, MaxDelayFrames), capture(queue, VirtualSink::Monitor), processor(outputChannels)
{
    if (play) {
        output = std::make_unique<ServerOutput>(static_cast<Renderer&>(*this), processor.outputChannels());
    }
}

Amplifier::~Amplifier() { output.reset(); }

void Amplifier::fadeInput(int frames)
{
    const Feed want = wanted.load(std::memory_order_acquire);
    const float hz = wantedHz.load(std::memory_order_relaxed);
    bool change = want != heard || (want == Feed::Tone && hz != heardHz);
    if (!change && heard == Feed::Device && inputLevel == 1.0f) {
        return;
    }
    constexpr float Step = 1.0f / RampFrames;
    constexpr double ToneAmplitude = 0.25;  // -12 dBFS
    for (int i = 0; i < frames; ++i) {
        if (change && inputLevel == 0.0f) {
            heard = want;
            heardHz = hz;
            change = false;
        }
        const float target = change || heard == Feed::Silence ? 0.0f : 1.0f;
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

void Amplifier::render(float* out, int frames)
{
    Settings s;
    if (mailbox.take(s)) {
        processor.set(s);
    }
    lowest = std::min(lowest, queue.waiting());
    watched += static_cast<size_t>(frames);
    if (watched >= WatchFrames) {
        if (lowest > TargetFrames + SlackFrames) {
            queue.skip(lowest - TargetFrames);
        }
        lowest = SIZE_MAX;
        watched = 0;
    }
    while (frames > 0) {
        const int n = std::min(frames, Chunk);
        queue.pop(input, static_cast<size_t>(n));
        fadeInput(n);
        processor.process(input, out, n);
        out += static_cast<size_t>(n) * processor.outputChannels();
        frames -= n;
    }
}

}  // namespace chain
