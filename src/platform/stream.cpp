/*
 * Builds the checked and derived stream calls on the few that each stream supplies. ReadBuffer and
 * WriteBuffer turn short transfers into exceptions, and CopyFrom is made of them. Positioned
 * streams move position_ without touching data, so a position may lie beyond the end; reads there
 * return nothing, and a write to a TMemoryStream first grows it to that point.
 */
#include "platform/stream.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/exceptions.h"
#include "platform/memory.h"

namespace kovra {

int64_t TStream::Size() {
  // Seeking to the end moves the position, and the keeper puts it back after the result is taken.
  const PositionKeeper keeper(*this);
  return Seek(0, soEnd);
}

// A position beyond the end gives 0 and not a negative count.
int64_t TStream::Remaining() { return std::max<int64_t>(Size() - Position(), 0); }

void TStream::TrySetPosition(int64_t position) noexcept {
  try {
    SetPosition(position);
  } catch (const std::exception&) {
    // Whoever uses the stream next meets the same error.
  }
}

void TStream::ReadBuffer(ByteSpan buffer) {
  if (!buffer.empty() && Read(buffer) != buffer.size()) throw EReadError();
}

void TStream::WriteBuffer(ConstByteSpan bytes) {
  if (!bytes.empty() && Write(bytes) != bytes.size()) throw EWriteError();
}

void TStream::CopyFrom(TStream& source, int64_t count) {
  constexpr int64_t kStep = 1 << 20;
  Bytes buffer;
  for (int64_t left = count; left > 0; left -= kStep) {
    // Copying 2.5 MiB takes steps of 1, 1 and 0.5 MiB; left then falls below zero and the loop
    // ends. A count of zero or less copies nothing.
    buffer.resize(static_cast<size_t>(std::min(left, kStep)));
    source.ReadBuffer(buffer);
    WriteBuffer(buffer);
  }
}

int64_t TPositionedStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
  int64_t target = 0;
  // The sum goes to a local, so a refused seek leaves position_ as it was.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) throw EReadError();
  return position_ = target;
}

size_t TCustomMemoryStream::Read(ByteSpan buffer) {
  const ConstByteSpan bytes = Memory();
  // Without this test subspan would be asked to start outside the block.
  if (position_ >= std::ssize(bytes)) return 0;
  const size_t count = CopyBytes(buffer, bytes.subspan(static_cast<size_t>(position_)));
  position_ += static_cast<int64_t>(count);
  return count;
}

size_t TMemoryStream::Write(ConstByteSpan bytes) {
  if (position_ > Size()) SetSize(position_);
  // Writing 5 bytes at position 8 of 10 overwrites two and appends three, which makes 13.
  const size_t overwritten =
      CopyBytes(ByteSpan(bytes_).subspan(static_cast<size_t>(position_)), bytes);
  const ConstByteSpan rest = bytes.subspan(overwritten);
  bytes_.insert(bytes_.end(), rest.begin(), rest.end());
  position_ += std::ssize(bytes);
  return bytes.size();
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0 || size > kMaxBlockSize) throw std::bad_alloc();
  bytes_.resize(static_cast<size_t>(size));
  position_ = std::min(position_, size);
}

void TMemoryStream::Reserve(int64_t size) {
  // More would take address space that a 32-bit host may need.
  constexpr int64_t kMostReserved = 64 << 20;
  // The cap limits just the advance reservation; the stream can still grow past it.
  bytes_.reserve(static_cast<size_t>(std::min(size, kMostReserved)));
}

Bytes TMemoryStream::Release() {
  position_ = 0;
  return std::exchange(bytes_, {});
}

}  // namespace kovra
