// Switching the amplifier's input: the sound heard fades out, then the new
// one fades in, each over RampFrames, without a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/inputfade.h"

namespace {

using chain::InputFade;
using chain::RampFrames;

// Two constant sources, 1 and -1 on both channels, and a silent one.
struct Sources {
    std::vector<float> plus, minus;
    const float* list[3];
    explicit Sources(int frames) : plus(2 * frames, 1.0f), minus(2 * frames, -1.0f)
    {
        list[0] = plus.data();
        list[1] = minus.data();
        list[2] = nullptr;
    }
};

// The left channel of frames of the fade, wanting want, in blocks of block frames.
std::vector<float> run(InputFade& fade, int want, int frames, int block = 64)
{
    Sources s(block);
    std::vector<float> out(2 * frames);
    for (int at = 0; at < frames; at += block)
        fade.mix(s.list, want, out.data() + 2 * at, std::min(block, frames - at));
    std::vector<float> left(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = out[2 * i];
        EXPECT_EQ(out[2 * i], out[2 * i + 1]);
    }
    return left;
}

TEST(InputFade, ASwitchFadesOutThenIn)
{
    InputFade fade;
    const std::vector<float> start = run(fade, 0, 2 * RampFrames);
    // In from nothing over RampFrames.
    EXPECT_NEAR(start[RampFrames / 2], 0.5f, 0.01f);
    EXPECT_NEAR(start[RampFrames - 1], 1.0f, 1e-4f);
    EXPECT_EQ(start[RampFrames], 1.0f);

    const std::vector<float> change = run(fade, 1, 3 * RampFrames, 37);
    for (int i = 0; i < RampFrames - 1; ++i)
        EXPECT_GT(change[i], 0.0f) << i;  // the old source going
    EXPECT_NEAR(change[RampFrames - 1], 0.0f, 1e-5f);
    EXPECT_NEAR(change[RampFrames + RampFrames / 2], -0.5f, 0.01f);
    EXPECT_EQ(change.back(), -1.0f);  // the new one there
    for (size_t i = 1; i < change.size(); ++i)
        EXPECT_LE(std::fabs(change[i] - change[i - 1]), 1.01f / RampFrames) << i;
    EXPECT_EQ(fade.heard(), 1);

    // A silent source fades to silence and stays there.
    const std::vector<float> quiet = run(fade, 2, 2 * RampFrames);
    EXPECT_EQ(quiet.back(), 0.0f);
    EXPECT_EQ(run(fade, InputFade::Nothing, 10).back(), 0.0f);
}

TEST(InputFade, ASwitchBackMidwayTurnsRound)
{
    InputFade fade;
    run(fade, 0, 2 * RampFrames);
    run(fade, 1, RampFrames / 2);  // half way out
    const std::vector<float> back = run(fade, 0, RampFrames);
    EXPECT_EQ(fade.heard(), 0);
    EXPECT_NEAR(back[0], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(back[RampFrames / 2 + 1], 1.0f);  // back up from where it was, never through silence
    for (float v : back)
        EXPECT_GT(v, 0.49f);
}

}  // namespace
