// The platform layer: the host's calendar time, the clock offset with its keeper, and
// pseudo-random numbers, on the C library alone (no Qt: the Controller's tests link it too).
#include "core/platform.h"

#include <cstdlib>

namespace {
int64_t fixedTime = -1;
int64_t clockOffset = 0;
const PlatformClockKeeper* clockKeeper = nullptr;
}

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
    return rand();
}

void platformSetTime(int64_t t)
{
    fixedTime = t;
}

void platformSeed(unsigned seed)
{
    srand(seed);
}
