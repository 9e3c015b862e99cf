// What a piece of work costs in memory, as the process's own counters show it.
#pragma once

#include <cstdint>
#include <functional>

namespace kovra {

// What the process holds for the same work over what a plain build holds: the address sanitizer
// keeps an eighth more in shadow, and guards beside every allocation.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kMemoryOverPlainBuild = 1.3;
#elif defined(__has_feature)
inline constexpr double kMemoryOverPlainBuild = __has_feature(address_sanitizer) ? 1.3 : 1;
#else
inline constexpr double kMemoryOverPlainBuild = 1;
#endif

// The most by which the process's memory in use rose over its level at the start while `work`
// ran: the working set and the commit on Windows, the resident set on Linux.
int64_t MemoryRise(const std::function<void()>& work);

}  // namespace kovra
