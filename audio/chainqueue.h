// Stereo frames from one thread to another without locks: a ring of fixed
// size, one writer (a capture) and one reader (the output). The reader keeps
// the delay short: what waits longer than the limit is skipped.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace chain {

class FrameQueue {
public:
    // capacityFrames: the most the queue holds; maxDelayFrames: more than this
    // waiting when the reader comes, and the oldest frames are skipped.
    FrameQueue(size_t capacityFrames, size_t maxDelayFrames);

    // Writer: appends what fits; frames that do not fit are dropped.
    void push(const float* interleaved, size_t frames);
    // Reader: fills frames with what is waiting and silence for the rest;
    // returns the frames that were sound.
    size_t pop(float* interleaved, size_t frames);

    size_t waiting() const;
    // Frames pushed so far (kept or dropped alike count once they fit).
    size_t pushed() const { return written.load(std::memory_order_relaxed); }
    // Reader: drops up to frames of the oldest waiting.
    void skip(size_t frames);

private:
    const size_t capacity;
    const size_t maxDelay;
    std::unique_ptr<float[]> ring;
    std::atomic<size_t> written{0};
    std::atomic<size_t> read{0};
};

}  // namespace chain
