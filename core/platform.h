// The host's calendar time and pseudo-random numbers. Tests fix both.
#pragma once
#include <cstdint>
#include <ctime>

// Seconds since 1970, or the fixed time if one is set.
int64_t platformTime();
// Local-time breakdown of a platform time.
void platformLocalTime(int64_t t, struct tm* out);
// Next pseudo-random number of the C library's generator.
int platformRand();

// A fixed time for tests and the gallery; a negative value returns to the host clock.
void platformSetTime(int64_t t);
void platformSeed(unsigned seed);
