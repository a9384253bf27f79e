// After start-up the Controller allocates nothing, frame after frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "core/commands.h"
#include "core/controller.h"
#include "core/params.h"
#include "core/platform.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t n)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
    counting = true;
    int* volatile probe = new int(1);
    delete probe;
    counting = false;
    ASSERT_EQ(allocations, 1);
    allocations = 0;

    counting = true;
    runFrames(10000);
    counting = false;
    EXPECT_EQ(allocations, 0);
    platformSetTime(-1);
}

}  // namespace
