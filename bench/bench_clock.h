#ifndef TARVEX_BENCH_CLOCK_H
#define TARVEX_BENCH_CLOCK_H

// The clocks the benchmarks time with: wall seconds since a start, and the
// CPU seconds of this thread (pure computation, kept apart from other load
// on a shared machine) or of the whole process (work that starts threads or
// waits on the kernel).

#include <chrono>
#include <ctime>

inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double cpu_seconds_of(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

inline double thread_cpu_seconds() {
    return cpu_seconds_of(CLOCK_THREAD_CPUTIME_ID);
}

inline double process_cpu_seconds() {
    return cpu_seconds_of(CLOCK_PROCESS_CPUTIME_ID);
}

#endif
