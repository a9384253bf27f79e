// The frame ring between a capture and the output.
#include <gtest/gtest.h>

#include <vector>

#include "audio/chainqueue.h"

namespace {

std::vector<float> frames(int from, int count)
{
    std::vector<float> x;
    for (int i = from; i < from + count; ++i) {
        x.push_back(static_cast<float>(i));
        x.push_back(static_cast<float>(-i));
    }
    return x;
}

TEST(ChainQueue, HandsOverInOrderAndFillsWhatIsMissingWithSilence)
{
    chain::FrameQueue q(8, 8);
    q.push(frames(1, 3).data(), 3);
    std::vector<float> out(2 * 5, 9.0f);
    EXPECT_EQ(q.pop(out.data(), 5), 3u);
    EXPECT_EQ(out, (std::vector<float>{1, -1, 2, -2, 3, -3, 0, 0, 0, 0}));
    // Round the end of the ring.
    q.push(frames(4, 7).data(), 7);
    std::vector<float> rest(2 * 7);
    EXPECT_EQ(q.pop(rest.data(), 7), 7u);
    EXPECT_EQ(rest, frames(4, 7));
}

TEST(ChainQueue, AFullQueueDropsTheNewestAndALateReaderSkipsTheOldest)
{
    chain::FrameQueue full(4, 4);
    full.push(frames(1, 6).data(), 6);
    EXPECT_EQ(full.waiting(), 4u);
    std::vector<float> out(2 * 4);
    full.pop(out.data(), 4);
    EXPECT_EQ(out, frames(1, 4));

    // At most 2 frames of delay: with 7 waiting, a reader of 2 gets the newest but 2.
    chain::FrameQueue late(16, 2);
    late.push(frames(1, 7).data(), 7);
    std::vector<float> two(2 * 2);
    EXPECT_EQ(late.pop(two.data(), 2), 2u);
    EXPECT_EQ(two, frames(4, 2));
    EXPECT_EQ(late.waiting(), 2u);

    // The reader drops the oldest on purpose, never past what was written.
    late.skip(1);
    EXPECT_EQ(late.pop(two.data(), 1), 1u);
    EXPECT_EQ(two[0], 7.0f);
    late.push(frames(8, 2).data(), 2);
    late.skip(5);
    EXPECT_EQ(late.waiting(), 0u);
    late.push(frames(10, 1).data(), 1);
    EXPECT_EQ(late.pop(two.data(), 1), 1u);
    EXPECT_EQ(two[0], 10.0f);
}

}  // namespace
