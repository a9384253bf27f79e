// How late the machine wakes a real-time thread: one thread per CPU, pinned,
// at the sound threads' priority, sleeping 5 ms at a time. Every wake-up later
// than the threshold is printed with its time on the monotonic clock, so a
// sound underrun can be set beside the stall that caused it.
// Usage: stall_watch SECONDS [THRESHOLD_MS] (default 20)
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr long PeriodNs = 5'000'000;

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9; }

struct Counts {
    std::mutex mutex;
    double worstMs = 0;
    long over[4] = {};  // 20, 30, 50, 100 ms
};

void watch(int cpu, double until, double thresholdMs, Counts& counts)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    sched_param param{};
    param.sched_priority = 5;
    const bool realtime = pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (seconds(next) < until) {
        next.tv_nsec += PeriodNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double lateMs = (seconds(now) - seconds(next)) * 1e3;
        if (lateMs > 5)
            next = now;  // start again from here rather than catching up
        if (lateMs < thresholdMs)
            continue;
        std::lock_guard<std::mutex> lock(counts.mutex);
        std::printf("stall cpu %d at %.3f late %.1f ms%s\n", cpu, seconds(now), lateMs, realtime ? "" : " (not real-time)");
        std::fflush(stdout);
        if (lateMs > counts.worstMs)
            counts.worstMs = lateMs;
        const double limits[4] = {20, 30, 50, 100};
        for (int i = 0; i < 4; ++i)
            counts.over[i] += lateMs > limits[i];
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const double duration = argc > 1 ? std::atof(argv[1]) : 0;
    const double thresholdMs = argc > 2 ? std::atof(argv[2]) : 20;
    if (duration <= 0 || thresholdMs <= 0) {
        std::fprintf(stderr, "usage: stall_watch SECONDS [THRESHOLD_MS]\n");
        return 2;
    }
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const double until = seconds(start) + duration;
    Counts counts;
    std::vector<std::thread> threads;
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned cpu = 0; cpu < cpus; ++cpu)
        threads.emplace_back(watch, static_cast<int>(cpu), until, thresholdMs, std::ref(counts));
    for (std::thread& t : threads)
        t.join();
    std::printf("stalls over %.0f s on %u CPUs: worst %.1f ms; over 20 ms %ld, 30 ms %ld, 50 ms %ld, 100 ms %ld\n",
                duration, cpus, counts.worstMs, counts.over[0], counts.over[1], counts.over[2], counts.over[3]);
    return 0;
}
