// The lock-free frame ring.
#include "audio/chainqueue.h"

#include <algorithm>

namespace chain {

// The delay limit is capped at the capacity, and each frame takes two floats in the ring.
FrameQueue::FrameQueue(size_t capacityFrames, size_t maxDelayFrames)
    : capacity(capacityFrames), maxDelay(std::min(maxDelayFrames, capacityFrames)), ring(new float[2 * capacityFrames])
{
}

// Both counters are running totals, reduced modulo capacity only to index the ring, so a full
// queue (difference capacity) differs from an empty one (0).
size_t FrameQueue::waiting() const
{
    return written.load(std::memory_order_acquire) - read.load(std::memory_order_acquire);
}

void FrameQueue::push(const float* interleaved, size_t frames)
{
    const size_t w = written.load(std::memory_order_relaxed);
    // The acquire pairs with the reader's release: a slot counts as room only after its samples
    // were copied out.
    const size_t room = capacity - (w - read.load(std::memory_order_acquire));
    frames = std::min(frames, room);
    for (size_t i = 0; i < frames; ++i) {
        const size_t at = (w + i) % capacity;
        ring[2 * at] = interleaved[2 * i];
        ring[2 * at + 1] = interleaved[2 * i + 1];
    }
    // Stored after the samples, so a reader that sees the new count also sees them.
    written.store(w + frames, std::memory_order_release);
}

void FrameQueue::skip(size_t frames)
{
    const size_t r = read.load(std::memory_order_relaxed);
    const size_t w = written.load(std::memory_order_acquire);
    // Clamped so that read never passes written, which would make the unsigned difference huge.
    read.store(r + std::min(frames, w - r), std::memory_order_release);
}

size_t FrameQueue::pop(float* interleaved, size_t frames)
{
    size_t r = read.load(std::memory_order_relaxed);
    const size_t w = written.load(std::memory_order_acquire);
    if (w - r > maxDelay + frames) {
        // With maxDelay 1920, 3000 waiting and 480 asked for, r moves on by 600; 1920 still wait
        // after the copy.
        r = w - maxDelay - frames;  // fallen behind: skip the oldest
    }
    const size_t n = std::min(frames, w - r);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = (r + i) % capacity;
        interleaved[2 * i] = ring[2 * at];
        interleaved[2 * i + 1] = ring[2 * at + 1];
    }
    std::fill(interleaved + 2 * n, interleaved + 2 * frames, 0.0f);
    read.store(r + n, std::memory_order_release);
    return n;
}

}  // namespace chain
