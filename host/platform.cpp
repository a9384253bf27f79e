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
        int32_t word = static_cast<int32_t>(value ? value : 1);
        words[0] = static_cast<uint32_t>(word);
        for (int i = 1; i < Degree; ++i) {
            // 16807 * word % (2^31 - 1), without overflow.
            const int32_t hi = word / 127773;
            const int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            words[i] = static_cast<uint32_t>(word);
        }
        front = Separation;
        rear = 0;
        for (int i = 0; i < 10 * Degree; ++i)
            next();
    }
    int next()
    {
        words[front] += words[rear];
        const int result = static_cast<int>(words[front] >> 1);
        if (++front == Degree)
            front = 0;
        if (++rear == Degree)
            rear = 0;
        return result;
    }

private:
    static constexpr int Degree = 31;
    static constexpr int Separation = 3;
    uint32_t words[Degree];
    int front = Separation;
    int rear = 0;
};

Generator generator;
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
