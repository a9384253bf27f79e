// Counts calls of operator new while counting is on. Linking allocations.cpp
// into a test binary replaces the global operator new and delete.
#pragma once

namespace allocations {

void count(bool on);
long counted();

}  // namespace allocations
