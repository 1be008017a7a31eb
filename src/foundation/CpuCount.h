#pragma once
// How many CPUs this process may run on.
#include <cstddef>

namespace velmor {

// The CPUs in the process's affinity mask (what taskset or a container
// allows), which std::thread::hardware_concurrency ignores; falls back to
// the latter when the mask cannot be read. Always at least 1.
std::size_t usableCpuCount();

} // namespace velmor
