// The sound engine: the chosen source, the analyser running on the source's thread, and
// the newest levels and the source's state handed to the window and the Controller without
// locks, waits or allocation.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/analyser.h"
#include "audio/handover.h"
#include "audio/source.h"

namespace sound {

// The choices a user has besides a file's path.
constexpr const char* TestChoice = "test";        // the Controller's own pseudo-random levels
constexpr const char* DesktopChoice = "desktop";  // what the desktop plays
constexpr const char* InputChoice = "input";      // the default recording source

class SoundEngine : private FrameSink {
public:
    struct Status {
        SourceState state;
        char text[240];  // what is live, or why nothing is
    };

    SoundEngine();
    ~SoundEngine() override;
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Switches to "test", "desktop", "input" or a file's path. A file that cannot be played
    // leaves the engine on "test" and answers false with the reason in *error.
    bool select(const std::string& choice, std::string* error);
    const std::string& choice() const { return current; }
    // Switches to a source made elsewhere (the amplifier's tap), named name.
    void listenTo(std::unique_ptr<Source> source, const std::string& name);

    // The levels of the newest analysis while the source is live; false (and out untouched)
    // otherwise. Never waits. One reader thread.
    bool levels(Levels& out);
    // The newest state of the source. Never waits. One reader thread.
    const Status& status();

    // Analyses a second; the analysis runs every this many milliseconds of sound.
    static constexpr int AnalysisPeriodMs = 20;
    uint64_t framesReceived() const { return received.load(std::memory_order_relaxed); }
    uint64_t lostFrames() const { return source ? source->lostFrames() : 0; }

private:
    void started(double rate) override;
    void frames(const float* interleaved, size_t count) override;
    void status(SourceState state, const char* text) override;
    void setStatus(SourceState state, const char* text);

    struct LevelFrame {
        Levels levels;
    };

    std::string current = TestChoice;
    std::unique_ptr<Source> source;
    std::unique_ptr<Analyser> analyser;  // the source thread's
    size_t sinceAnalysis = 0;
    size_t period = 0;
    std::atomic<SourceState> state{SourceState::Off};
    std::atomic<uint64_t> received{0};
    Handover<LevelFrame> levelHandover;
    Handover<Status> statusHandover;
};

}  // namespace sound
