// The emulated amplifier on the sound server: what players send to the
// virtual output device "Sonorel amplifier" goes through the processor chain
// and out of the server's default output.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/chain.h"
#include "audio/chainqueue.h"
#include "audio/chainserver.h"

namespace chain {

class Amplifier : private Renderer {
public:
    // outputChannels: 2 or 6. play false keeps the amplifier silent (the
    // device is still there, so players keep their output).
    Amplifier(int outputChannels, bool play);
    ~Amplifier() override;

    // New settings, from any one thread; the sound glides to them.
    void set(const Settings& settings) { mailbox.publish(settings); }
    // What the chain hears: the virtual device, silence, or a sine at -12
    // dBFS. A change fades the old out and the new in over RampFrames each.
    // From any one thread.
    enum class Feed : uint8_t { Silence, Device, Tone };
    void feed(Feed what, float toneHz = 0)
    {
        wantedHz.store(toneHz, std::memory_order_relaxed);
        wanted.store(what, std::memory_order_release);
    }
    Feed feeding() const { return wanted.load(std::memory_order_acquire); }
    float toneHz() const { return wantedHz.load(std::memory_order_relaxed); }
    // The device (the selected input is the one bound to it) or silence.
    void listen(bool on) { feed(on ? Feed::Device : Feed::Silence); }
    bool listening() const { return feeding() == Feed::Device; }
    int outputChannels() const { return processor.outputChannels(); }
    bool playing() const { return output != nullptr; }

    bool devicePresent() const { return sink.present(); }
    LinkState outputState() const { return output ? output->state() : LinkState::Waiting; }
    uint64_t underruns() const { return output ? output->underruns() : 0; }

private:
    void render(float* out, int frames) override;
    void fadeInput(int frames);

    static constexpr int Chunk = 1024;
    FrameQueue queue;
    VirtualSink sink;
    ServerCapture capture;
    SettingsMailbox mailbox;
    Processor processor;
    float input[2 * Chunk] = {};
    std::atomic<Feed> wanted{Feed::Device};
    std::atomic<float> wantedHz{0};
    Feed heard = Feed::Device;  // what the input holds now
    float heardHz = 0;
    double phase = 0;                      // of the tone, in cycles
    float inputLevel = 1;                  // the fade between what is heard and silence
    size_t lowest = SIZE_MAX;              // the least waiting in the queue since the last look
    size_t watched = 0;                    // frames rendered since then
    std::unique_ptr<ServerOutput> output;  // last: its thread calls render()
};

}  // namespace chain
