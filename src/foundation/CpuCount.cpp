/*
 * Counts the CPUs by affinity mask on Linux and otherwise by hardware_concurrency, whose 0 for
 * "unknown" is raised to 1.
 */
#include "foundation/CpuCount.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace velmor {

std::size_t usableCpuCount() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::size_t>(count);
    }
#endif
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

} // namespace velmor
