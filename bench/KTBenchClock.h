#pragma once
// The clocks the benchmarks read: elapsed time, the processor time of the whole process (all
// its threads), and the machine's load beside them.

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace ktbench {

using Clock = std::chrono::steady_clock;

/// Milliseconds since `start`.
inline double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Processor time of the process (all its threads) in milliseconds.
inline double ProcessMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// The load average of the last minute; -1 where the system does not tell.
inline double LoadAverage()
{
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

} // namespace ktbench
