// Global memory, in which images cross the library's boundary, and the allocators of large buffers.
#pragma once

#include <utility>

#include "platform/bytes.h"

namespace kovra {

// An HGLOBAL on Windows.
using GlobalHandle = void*;

// Keeps somebody else's block locked. Its bytes are empty when the handle is of no use.
class GlobalLockView {
 public:
  GlobalLockView() = default;
  explicit GlobalLockView(GlobalHandle handle);
  GlobalLockView(GlobalLockView&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)), bytes_(std::exchange(other.bytes_, {})) {}
  GlobalLockView& operator=(GlobalLockView other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(bytes_, other.bytes_);
    return *this;
  }
  ~GlobalLockView();

  GlobalHandle Handle() const { return handle_; }
  ByteSpan Data() const { return bytes_; }

 private:
  GlobalHandle handle_ = nullptr;
  ByteSpan bytes_;
};

// Owns a movable, shareable block and keeps it locked.
class GlobalBlock {
 public:
  GlobalBlock() = default;
  // A zero-filled block. Raises std::bad_alloc.
  explicit GlobalBlock(int64_t size);
  GlobalBlock(GlobalBlock&&) noexcept = default;
  GlobalBlock& operator=(GlobalBlock other) noexcept {
    std::swap(lock_, other.lock_);
    return *this;
  }
  ~GlobalBlock();

  static GlobalBlock Adopt(GlobalHandle handle);
  static GlobalBlock CopyOf(ConstByteSpan bytes);

  explicit operator bool() const { return Handle() != nullptr; }
  GlobalHandle Handle() const { return lock_.Handle(); }
  ByteSpan Data() const { return lock_.Data(); }

  // Unlocks the block and passes its ownership to the caller.
  GlobalHandle Release() { return std::exchange(lock_, {}).Handle(); }

 private:
  GlobalLockView lock_;
};

// No block can be larger than this, whatever the machine has.
inline constexpr int64_t kMaxBlockSize = sizeof(void*) == 4 ? 0x7FFF0000 : int64_t{1} << 36;

// A zero-filled movable block, or null.
GlobalHandle GlobalAllocMovable(size_t size);
void GlobalFreeMovable(GlobalHandle handle);

// A fixed, zero-filled block of global memory, or null.
void* GlobalAllocZero(size_t size);
void GlobalFreeAndNil(void*& block);

// A zero-filled block, or null: from the heap when small, else from global memory.
void* TaggedAlloc(size_t size);
void TaggedFree(void*& block);

// In bytes; saturates at 2^31 - 1.
int32_t GetAvailablePhysicalMemory();

}  // namespace kovra
