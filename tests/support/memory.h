// What a piece of work costs in memory, as the process's own counters show it.
#pragma once

#include <cstdint>
#include <functional>

namespace kovra {

// The most by which the process's memory in use rose over its level at the start while `work`
// ran: the working set and the commit on Windows, the resident set on Linux.
int64_t MemoryRise(const std::function<void()>& work);

}  // namespace kovra
