// The global operator new and delete, counting while asked to.
#include "tests/support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> calls{0};
}  // namespace

namespace allocations {

void count(bool on)
{
    // The total restarts only when counting is switched on, so counted() still gives the result
    // after count(false).
    if (on)
        calls = 0;
    counting = on;
}

long counted() { return calls; }

}  // namespace allocations

void* operator new(std::size_t n)
{
    if (counting)
        ++calls;
    // malloc(0) may return null, which would look like running out of memory here, so an empty
    // request takes one byte.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, so an array counts once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
