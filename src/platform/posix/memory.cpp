/*
 * Keeps each movable block in one zeroed allocation with its size in front: the handle points at
 * the size, and GlobalLockView shows the bytes behind it. Blocks from GlobalAllocZero have no such
 * header, so they must not be passed to GlobalLockView.
 */
#include "platform/memory.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kovra {
namespace {

// A handle points at the block's size, which its bytes follow.
constexpr size_t kSizeRoom = 16;

}  // namespace

GlobalLockView::GlobalLockView(GlobalHandle handle) : handle_(handle) {
  auto* start = static_cast<uint8_t*>(handle);
  if (start != nullptr) bytes_ = {start + kSizeRoom, Load<size_t>(start)};
}

GlobalLockView::~GlobalLockView() = default;

GlobalHandle GlobalAllocMovable(size_t size) {
  auto* start = static_cast<uint8_t*>(std::calloc(kSizeRoom + size, 1));
  if (start != nullptr) Store<size_t>(start, size);
  return start;
}

void GlobalFreeMovable(GlobalHandle handle) { std::free(handle); }

void* GlobalAllocZero(size_t size) { return std::calloc(size, 1); }

// The caller's pointer is null before the block is freed, so a second call does nothing.
void GlobalFreeAndNil(void*& block) { std::free(std::exchange(block, nullptr)); }

int32_t GetAvailablePhysicalMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // With 8 GiB free the result is 2147483647, the most that the type holds.
  return static_cast<int32_t>(std::min<uint64_t>((info.freeram + info.bufferram) * info.mem_unit,
                                                 std::numeric_limits<int32_t>::max()));
}

}  // namespace kovra
