// The host's calendar time and pseudo-random numbers. Tests fix both.
#pragma once
#include <cstdint>
#include <ctime>

// The host's seconds since 1970, or the fixed time if one is set.
int64_t platformTime();
// Local-time breakdown of a platform time.
void platformLocalTime(int64_t t, struct tm* out);
// Next pseudo-random number of the C library's generator.
int platformRand();

// The device's battery-backed clock: how far the user set the clock from the host's local
// time, in seconds. The host keeps it across runs (its keeper, below); without a keeper it
// lives in memory. 0 when nothing is kept or the keeper finds nothing usable.
int64_t platformClockOffset();
void platformSetClockOffset(int64_t seconds);

// Host side: where the clock offset is kept. load answers false when nothing usable is
// kept; save keeps a new offset. Null (the start) keeps the offset in memory only.
struct PlatformClockKeeper {
    bool (*load)(int64_t* seconds);
    void (*save)(int64_t seconds);
};
void platformSetClockKeeper(const PlatformClockKeeper* keeper);

// A fixed time for tests and the gallery; a negative value returns to the host clock.
void platformSetTime(int64_t t);
void platformSeed(unsigned seed);
