#include "support/memory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <windows.h>
// This header needs the types of the one above.
#include <psapi.h>

namespace kovra {
namespace {

PROCESS_MEMORY_COUNTERS Counters() {
  PROCESS_MEMORY_COUNTERS counters = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

// Windows keeps a peak that cannot be reset, so memory is sampled while the work runs, and a peak
// that the work raised counts as well, for memory taken and given back between two samples.
struct Highest {
  int64_t workingSet = 0;
  int64_t commit = 0;

  void Take(const PROCESS_MEMORY_COUNTERS& counters) {
    workingSet = std::max<int64_t>(workingSet, counters.WorkingSetSize);
    commit = std::max<int64_t>(commit, counters.PagefileUsage);
  }
};

constexpr auto kSamplePeriod = std::chrono::milliseconds(1);

}  // namespace

int64_t MemoryRise(const std::function<void()>& work) {
  const PROCESS_MEMORY_COUNTERS before = Counters();
  Highest highest;
  highest.Take(before);
  std::atomic<bool> done = false;
  {
    std::jthread sampler([&] {
      while (!done) {
        highest.Take(Counters());
        std::this_thread::sleep_for(kSamplePeriod);
      }
    });
    work();
    done = true;
  }
  const PROCESS_MEMORY_COUNTERS after = Counters();
  highest.Take(after);
  if (after.PeakWorkingSetSize > before.PeakWorkingSetSize) {
    highest.workingSet = std::max<int64_t>(highest.workingSet, after.PeakWorkingSetSize);
  }
  if (after.PeakPagefileUsage > before.PeakPagefileUsage) {
    highest.commit = std::max<int64_t>(highest.commit, after.PeakPagefileUsage);
  }
  return std::max<int64_t>(highest.workingSet - before.WorkingSetSize,
                           highest.commit - before.PagefileUsage);
}

}  // namespace kovra
