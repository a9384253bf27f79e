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
    // Whether the chain hears the virtual device (the selected input is the
    // one bound to it) or silence; the input fades over RampFrames. From any thread.
    void listen(bool on) { hearing.store(on, std::memory_order_relaxed); }
    bool listening() const { return hearing.load(std::memory_order_relaxed); }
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
    std::atomic<bool> hearing{true};
    float inputLevel = 1;                  // the fade between the device and silence
    size_t lowest = SIZE_MAX;              // the least waiting in the queue since the last look
    size_t watched = 0;                    // frames rendered since then
    std::unique_ptr<ServerOutput> output;  // last: its thread calls render()
};

}  // namespace chain
