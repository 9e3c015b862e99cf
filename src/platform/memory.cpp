/*
 * Manages owned global blocks, which stay locked while held, and buffers that remember their
 * allocator. The byte before each tagged buffer tells TaggedFree which release matches, so such a
 * buffer must go back through it.
 */
#include "platform/memory.h"

#include <cstdlib>
#include <new>

namespace kovra {
namespace {

enum class Origin : uint8_t { kHeap, kGlobal };

// The tag is the last byte of a prefix that keeps the allocator's alignment.
constexpr size_t kTagRoom = 16;
constexpr size_t kLargeBlockSize = 1 << 20;

void* Tagged(void* block, Origin origin) {
  if (block == nullptr) return nullptr;
  uint8_t* start = static_cast<uint8_t*>(block) + kTagRoom;
  start[-1] = static_cast<uint8_t>(origin);
  return start;
}

}  // namespace

GlobalBlock::GlobalBlock(int64_t size) {
  if (size > 0 && size <= kMaxBlockSize) {
    *this = Adopt(GlobalAllocMovable(static_cast<size_t>(size)));
  }
  if (!*this) throw std::bad_alloc();
}

GlobalBlock::~GlobalBlock() {
  // Release drops the lock first, so the block is freed unlocked.
  if (GlobalHandle handle = Release()) GlobalFreeMovable(handle);
}

GlobalBlock GlobalBlock::Adopt(GlobalHandle handle) {
  GlobalBlock block;
  block.lock_ = GlobalLockView(handle);
  // Adopt already owns the handle, so one that the view does not hold must be freed here or it
  // would leak.
  if (handle != nullptr && !block) GlobalFreeMovable(handle);
  return block;
}

GlobalBlock GlobalBlock::CopyOf(ConstByteSpan bytes) {
  GlobalBlock block(std::ssize(bytes));
  CopyBytes(block.Data(), bytes);
  return block;
}

void* TaggedAlloc(size_t size) {
  // This limit also keeps the addition of kTagRoom from wrapping.
  if (std::cmp_greater(size, kMaxBlockSize)) return nullptr;
  if (size < kLargeBlockSize) {
    if (void* block = std::calloc(size + kTagRoom, 1)) return Tagged(block, Origin::kHeap);
  }
  // Large sizes come here, and small ones that the heap refused.
  return Tagged(GlobalAllocZero(size + kTagRoom), Origin::kGlobal);
}

void TaggedFree(void*& block) {
  auto* start = static_cast<uint8_t*>(std::exchange(block, nullptr));
  if (start == nullptr) return;
  void* allocation = start - kTagRoom;
  if (static_cast<Origin>(start[-1]) == Origin::kHeap) {
    std::free(allocation);
  } else {
    GlobalFreeAndNil(allocation);
  }
}

}  // namespace kovra
