// Codes of any length, packed into bytes from the most significant bit.
#pragma once

#include <algorithm>

#include "platform/bytes.h"

namespace kovra {

// Bits past the end of the data read as 0. The reader is small: a hot loop does well to work on a
// local copy, which stays in registers.
class BitReader {
 public:
  static constexpr int kMaxCount = 32;

  BitReader() = default;
  explicit BitReader(ConstByteSpan bytes) : bytes_(bytes) {}

  // The next 0 to kMaxCount bits, the first of them highest.
  uint32_t Peek(int count) {
    if (held_ < count) Refill();
    return static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(buffer_ >> 32)} << count >> 32);
  }

  // Steps over bits that the last Peek covered.
  void Drop(int count) {
    buffer_ <<= count;
    held_ -= count;
  }

  uint32_t Read(int count) {
    const uint32_t bits = Peek(count);
    Drop(count);
    return bits;
  }

  void Skip(int count) { Read(count); }
  void AlignToByte() { Drop(held_ & 7); }

  // In bits from the start of the data; it may lie beyond the end.
  int64_t Position() const { return static_cast<int64_t>(next_) * 8 - held_; }
  int64_t Remaining() const { return static_cast<int64_t>(bytes_.size()) * 8 - Position(); }
  bool AtEnd() const { return next_ >= bytes_.size() && Remaining() <= 0; }

  // Whether bits were taken that the data does not have.
  bool RanOut() const { return next_ > bytes_.size() && Remaining() < 0; }

  void SeekTo(int64_t position) {
    next_ = static_cast<size_t>(position / 8);
    buffer_ = 0;
    held_ = 0;
    Skip(static_cast<int>(position % 8));
  }

 private:
  // The bits below the held ones are true data too, so loading them again changes nothing.
  void Refill() {
    buffer_ |= LoadPadded(bytes_, next_) >> held_;
    next_ += static_cast<size_t>(63 - held_) >> 3;
    held_ |= 56;
  }

  static uint64_t LoadPadded(ConstByteSpan bytes, size_t at) {
    if (at + 8 <= bytes.size()) [[likely]]
      return Load<uint64_t>(bytes.data() + at, ByteOrder::kBig);
    uint64_t word = 0;
    for (int shift = 56; at < bytes.size(); shift -= 8) word |= uint64_t{bytes[at++]} << shift;
    return word;
  }

  ConstByteSpan bytes_;
  size_t next_ = 0;
  uint64_t buffer_ = 0;
  int held_ = 0;
};

class BitWriter {
 public:
  // Appends 0 to 32 bits. The value must have no higher ones.
  void Write(uint32_t value, int count) {
    buffer_ = buffer_ << count | value;
    held_ += count;
    if (held_ < 32) return;
    held_ -= 32;
    Store<uint32_t>(Grow(4), static_cast<uint32_t>(buffer_ >> held_), ByteOrder::kBig);
  }

  // Completes the last byte with zeros.
  void AlignToByte() { Write(0, -held_ & 7); }

  // About the count that TakeBytes would give.
  size_t Size() const { return size_; }

  // Removes the complete bytes, which last until the next write.
  ByteSpan TakeBytes() {
    while (held_ >= 8) {
      held_ -= 8;
      *Grow(1) = static_cast<uint8_t>(buffer_ >> held_);
    }
    const ByteSpan complete(bytes_.data(), size_);
    size_ = 0;
    return complete;
  }

 private:
  uint8_t* Grow(size_t count) {
    size_ += count;
    if (size_ > bytes_.size()) [[unlikely]]
      bytes_.resize(std::max<size_t>(2 * size_, 1024));
    return bytes_.data() + size_ - count;
  }

  Bytes bytes_;
  size_t size_ = 0;
  uint64_t buffer_ = 0;
  int held_ = 0;
};

}  // namespace kovra
