#include "core/platform.h"

#include <cstdlib>

namespace {
int64_t fixedTime = -1;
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
