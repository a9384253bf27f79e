// The emulated amplifier on the sound server: the selected input's sound (what
// players send to the virtual output device "Sonorel amplifier", a tone, a
// file, the recording input) goes through the processor chain and out of the
// server's default output. The input's sound before the chain is also handed
// to a tap that the spectrum analyser can hear.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/chain.h"
#include "audio/chainqueue.h"
#include "audio/chainserver.h"

namespace sound {
class Source;
}

namespace chain {

// Frames for an input that come from elsewhere than the virtual device: a
// capture on the sound server or a file read on a thread of its own.
class InputFeeder {
public:
    virtual ~InputFeeder() = default;
    FrameQueue& frames() { return queue; }
    const FrameQueue& frames() const { return queue; }
    // The source is refused (a monitor where a recording source is wanted).
    virtual bool refused() const { return false; }

protected:
    InputFeeder();
    FrameQueue queue;
};

class Amplifier : private Renderer {
public:
    // outputChannels: 2 or 6. play false keeps the amplifier silent (the
    // device is still there, so players keep their output); the chain then
    // runs on a clock of its own so the tap still hears the input.
    Amplifier(int outputChannels, bool play);
    ~Amplifier() override;

    // New settings, from any one thread; the sound glides to them.
    void set(const Settings& settings) { mailbox.publish(settings); }

    // What the chain hears. A change fades the old out and the new in over
    // RampFrames each. All from one controlling thread.
    enum class Feed : uint8_t {
        Silence,
        Device,   // the virtual device
        Tone,     // a sine at -12 dBFS
        File,     // a sound file, looped
        Desktop,  // the default output's monitor: to the tap only, never played back
        Input,    // the default recording source: played only while playRecording is on
    };
    // Silence, Device or Tone.
    void feed(Feed what, float toneHz = 0);
    // A file, resampled to 48 kHz and looped; false with the reason when it
    // cannot be played (the input is then silent).
    bool feedFile(const std::string& path, std::string* error);
    // Desktop or Input.
    void feedServer(Feed what);
    Feed feeding() const { return wanted.load(std::memory_order_acquire); }
    float toneHz() const { return wantedHz.load(std::memory_order_relaxed); }
    // The device (the selected input is the one bound to it) or silence.
    void listen(bool on) { feed(on ? Feed::Device : Feed::Silence); }
    bool listening() const { return feeding() == Feed::Device; }
    // Whether the recording input is played (it is always heard by the tap).
    void playRecording(bool on) { recordingOn.store(on, std::memory_order_relaxed); }
    bool playingRecording() const { return recordingOn.load(std::memory_order_relaxed); }
    // Frames the selected input's feeder has delivered so far; a count that
    // stops growing means its source is gone. Zero for feeds without one.
    size_t feederFrames() const;
    // True while the recording input is refused: the server's default
    // recording source is the monitor of an output, which would feed back.
    bool feederRefused() const;
    // Frees what the sound thread let go of; the controlling thread calls it now and then.
    void collect();

    // The selected input's sound before the chain, 48 kHz stereo, for the
    // analyser: a source whose thread reads the tap. One at a time.
    std::unique_ptr<sound::Source> makeTapSource();

    int outputChannels() const { return processor.outputChannels(); }
    bool playing() const { return output != nullptr; }
    bool devicePresent() const { return sink.present(); }
    LinkState outputState() const { return output ? output->state() : LinkState::Waiting; }
    uint64_t underruns() const { return output ? output->underruns() : 0; }
    std::vector<double> underrunTimes() const { return output ? output->underrunTimes() : std::vector<double>{}; }
    // Times the heard capture had delivered and then had too little for the output.
    uint64_t inputGaps() const { return gapCount.load(std::memory_order_relaxed); }

private:
    int render(float* out, int frames, int least) override;
    void fetchInput(int frames);
    void popHeard(FrameQueue& from, int frames);
    void change(Feed what, float hz, InputFeeder* feeder);
    void pace();
    // The feeder the controlling thread last handed over, or the one playing.
    const InputFeeder* watchedFeeder() const;

    static constexpr int Chunk = 1024;
    FrameQueue queue;  // the virtual device's monitor
    FrameQueue tap;
    VirtualSink sink;
    ServerCapture capture;
    SettingsMailbox mailbox;
    Processor processor;
    float input[2 * Chunk] = {};
    float played[2 * Chunk] = {};
    // The controlling thread's wish: the kind, the tone, a new feeder, and a
    // count that tells one wish from the next.
    std::atomic<Feed> wanted{Feed::Device};
    std::atomic<float> wantedHz{0};
    std::atomic<InputFeeder*> pending{nullptr};
    std::atomic<uint32_t> wish{0};
    std::atomic<InputFeeder*> retired{nullptr};  // the sound thread is done with it
    std::atomic<InputFeeder*> current{nullptr};  // the feeder the sound thread reads
    std::atomic<bool> recordingOn{false};
    std::atomic<bool> tapping{false};
    // The sound thread's own.
    Feed heard = Feed::Device;
    float heardHz = 0;
    uint32_t heardWish = 0;
    double phase = 0;        // of the tone, in cycles
    float inputLevel = 1;    // the fade between what is heard and silence
    float passLevel = 1;     // the fade of what is heard but not played
    size_t lowest = SIZE_MAX;  // the least waiting in the queue since the last look
    size_t watched = 0;        // frames rendered since then
    std::atomic<uint64_t> gapCount{0};
    size_t lastPushed = 0;   // the played queue's count at the last look
    size_t quietFrames = 0;  // frames rendered since it last changed
    std::atomic<bool> pacing{false};
    std::thread pacer;                     // renders when there is no output stream
    std::unique_ptr<ServerOutput> output;  // last: its thread calls render()
};

}  // namespace chain
