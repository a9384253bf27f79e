// The emulated amplifier on the sound server: what players send to the
// virtual output device "Sonorel amplifier" goes through the processor chain
// and out of the server's default output.
#pragma once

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

    bool devicePresent() const { return sink.present(); }
    LinkState outputState() const { return output ? output->state() : LinkState::Waiting; }
    uint64_t underruns() const { return output ? output->underruns() : 0; }

private:
    void render(float* out, int frames) override;

    static constexpr int Chunk = 1024;
    FrameQueue queue;
    VirtualSink sink;
    ServerCapture capture;
    SettingsMailbox mailbox;
    Processor processor;
    float input[2 * Chunk] = {};
    std::unique_ptr<ServerOutput> output;  // last: its thread calls render()
};

}  // namespace chain
