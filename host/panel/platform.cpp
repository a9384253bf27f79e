// The platform layer: the host's calendar time, the clock offset with its keeper, and
// pseudo-random numbers, on the C library alone (no Qt: the Controller's tests link it too).
#include "core/platform.h"

#include <cstdlib>

namespace {
int64_t fixedTime = -1;

// The C library's generator as glibc has it (an additive feedback generator
// over 31 words, seeded by a Lehmer sequence): the numbers of srand and rand,
// but the same on every machine and without the lock rand takes each call.
class Generator {
public:
    Generator() { seed(1); }
    void seed(unsigned value)
    {
        // The C library's table starts at its fourth word.
        int32_t word = static_cast<int32_t>(value ? value : 1);
        words[Degree - Separation] = static_cast<uint32_t>(word);
        for (uint32_t i = 1; i < Degree; ++i) {
            // 16807 * word % (2^31 - 1), without overflow.
            const int32_t hi = word / 127773;
            const int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            words[(i + Degree - Separation) % Degree] = static_cast<uint32_t>(word);
        }
        n = Degree;
        for (uint32_t i = 0; i < 10 * Degree; ++i)
            next();
    }
    // Word n is word n - 31 plus word n - 3; the result drops its lowest bit.
    int next()
    {
        const uint32_t w = words[(n - Degree) & Mask] + words[(n - Separation) & Mask];
        words[n++ & Mask] = w;
        return static_cast<int>(w >> 1);
    }

private:
    static constexpr uint32_t Degree = 31;
    static constexpr uint32_t Separation = 3;
    static constexpr uint32_t Mask = 31;  // a ring of 32 words holds the last 31
    uint32_t words[Mask + 1];
    uint32_t n = Degree;
};

Generator generator;
int64_t clockOffset = 0;
const PlatformClockKeeper* clockKeeper = nullptr;
}  // namespace

int64_t platformTime()
{
    if (fixedTime >= 0)
        return fixedTime;
    return static_cast<int64_t>(time(nullptr));
}

void platformLocalTime(int64_t t, struct tm* out)
{
    time_t tt = static_cast<time_t>(t);
    localtime_r(&tt, out);
}

int64_t platformClockOffset()
{
    if (clockKeeper && clockKeeper->load) {
        int64_t seconds = 0;
        return clockKeeper->load(&seconds) ? seconds : 0;
    }
    return clockOffset;
}

void platformSetClockOffset(int64_t seconds)
{
    clockOffset = seconds;
    if (clockKeeper && clockKeeper->save)
        clockKeeper->save(seconds);
}

void platformSetClockKeeper(const PlatformClockKeeper* keeper)
{
    clockKeeper = keeper;
}

int platformRand()
{
    return generator.next();
}

void platformSetTime(int64_t t)
{
    fixedTime = t;
}

void platformSeed(unsigned seed)
{
    generator.seed(seed);
}
