// The chain's real-time manners: no allocation while it runs, and settings
// that cross threads whole.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio/chain.h"
#include "tests/support/allocations.h"

namespace {

// Checks that processing and passing settings on take no heap memory, and that a mailbox shared by
// two threads never delivers a mixed or outdated set. The first test runs publish, take, set and
// process in one thread while allocations are counted. The second lets a writer publish without
// pause while the reader polls.
TEST(ChainRealtime, ProcessingAndHandingOverSettingsAllocateNothing)
{
    chain::Processor p(6);
    chain::SettingsMailbox mailbox;
    std::vector<float> in(2 * 256, 0.25f), out(6 * 256);
    chain::Settings s;
    allocations::count(true);
    for (int block = 0; block < 400; ++block) {
        // Every control moves now and then.
        s.volumeDb = static_cast<float>(-(block % 40));
        // Runs from -7 to 7; the differing periods of the controls keep mixing new combinations.
        s.bassDb = s.trebleDb = static_cast<float>(block % 15 - 7);
        s.loudness = block % 3 != 0;
        s.surround = block % 5 < 3;
        s.effect3d = block % 7 < 4;
        s.toneBypass = block % 11 == 0;
        s.mute = block % 13 == 0;
        mailbox.publish(s);
        chain::Settings taken;
        if (mailbox.take(taken)) {
            p.set(taken);
        }
        p.process(in.data(), out.data(), 256);
    }
    allocations::count(false);
    EXPECT_EQ(allocations::counted(), 0);
}

TEST(ChainRealtime, TheMailboxHandsOverWholeAndNewestSettings)
{
    chain::SettingsMailbox mailbox;
    // Small enough for a float to hold every whole number up to it exactly, so the equality tests
    // are sound.
    constexpr int Last = 200000;
    std::thread writer([&mailbox] {
        chain::Settings s;
        for (int i = 1; i <= Last; ++i) {
            // Two fields that must arrive together.
            s.volumeDb = static_cast<float>(-i);
            s.preampDb = static_cast<float>(i);
            mailbox.publish(s);
        }
    });
    float previous = 0;
    chain::Settings s;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Sets may be skipped, but the last must arrive; the deadline ends the loop if it does not.
    while (previous != -Last && std::chrono::steady_clock::now() < deadline) {
        if (mailbox.take(s)) {
            EXPECT_EQ(s.volumeDb, -s.preampDb);
            EXPECT_LT(s.volumeDb, previous);  // never older than what came before
            previous = s.volumeDb;
        }
    }
    writer.join();
    EXPECT_EQ(previous, -Last);
    // A set is handed over once, so nothing is left after the last.
    EXPECT_FALSE(mailbox.take(s));
}

}  // namespace
