// After start-up the Controller allocates nothing, frame after frame.
#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/controller.h"
#include "core/params.h"
#include "core/platform.h"
#include "tests/support/allocations.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {

using NoAllocation = PowerOnTest;

TEST_F(NoAllocation, TenThousandFramesWithInputAllocateNothing)
{
    fake::reset();
    // Every key exists, so the store double never grows while the Controller writes.
    for (uint16_t id = 0; id < 256; ++id)
        fake::store()[id] = paramDefault(id);
    fake::setRecording(false);
    platformSetTime(1773481267);
    platformSeed(7);
    controllerStart();

    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto runFrames = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            const uint32_t r = next();
            if (r % 7 == 0)
                fake::setButtons(static_cast<uint8_t>(1u << (r % 6)));
            else if (r % 7 == 1)
                fake::setButtons(0);
            else if (r % 11 == 2)
                postCommand(static_cast<uint8_t>(CommandKind::Step), static_cast<int16_t>(r % 3) - 1);
            else if (r % 97 == 3)
                postCommand(static_cast<uint8_t>(CommandKind::RemoteKey), static_cast<int16_t>(r % 42));
            for (int t = 0; t < 40; ++t)
                controllerTick();
            controllerFrame();
        }
    };
    runFrames(500);  // warm-up: first drawing of every screen met so far

    // The counter sees allocations.
    allocations::count(true);
    int* volatile probe = new int(1);
    delete probe;
    allocations::count(false);
    ASSERT_EQ(allocations::counted(), 1);

    allocations::count(true);
    runFrames(10000);
    allocations::count(false);
    EXPECT_EQ(allocations::counted(), 0);
    platformSetTime(-1);
}

}  // namespace
