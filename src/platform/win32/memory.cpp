#include "platform/memory.h"

#include <algorithm>
#include <limits>

#include "platform/win32/api.h"

namespace kovra {

GlobalLockView::GlobalLockView(GlobalHandle handle) {
  void* data = handle != nullptr ? GlobalLock(handle) : nullptr;
  if (data == nullptr) return;
  handle_ = handle;
  bytes_ = {static_cast<uint8_t*>(data), GlobalSize(handle)};
}

GlobalLockView::~GlobalLockView() {
  if (handle_ != nullptr) GlobalUnlock(handle_);
}

GlobalHandle GlobalAllocMovable(size_t size) {
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size);
}

void GlobalFreeMovable(GlobalHandle handle) { GlobalFree(handle); }

void* GlobalAllocZero(size_t size) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size); }

void GlobalFreeAndNil(void*& block) { GlobalFree(std::exchange(block, nullptr)); }

int32_t GetAvailablePhysicalMemory() {
  MEMORYSTATUSEX status{.dwLength = sizeof status};
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<int32_t>(
      std::min<uint64_t>(status.ullAvailPhys, std::numeric_limits<int32_t>::max()));
}

}  // namespace kovra
