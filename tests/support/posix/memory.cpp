#include "support/memory.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace kovra {
namespace {

// A field of /proc/self/status, in bytes.
int64_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  int64_t kilobytes = 0;
  while (status >> name) {
    if (name == field + ":" && status >> kilobytes) return kilobytes * 1024;
  }
  throw std::runtime_error("no " + field + " in /proc/self/status");
}

}  // namespace

int64_t MemoryRise(const std::function<void()>& work) {
  // Writing 5 brings the high-water mark of the resident set down to the set as it is now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = StatusBytes("VmRSS");
  if (StatusBytes("VmHWM") > before + (1 << 20)) {
    throw std::runtime_error("the high-water mark of the resident set cannot be reset");
  }
  work();
  return StatusBytes("VmHWM") - before;
}

}  // namespace kovra
