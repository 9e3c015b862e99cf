// Builds headers and records field by field, in either byte order.
#pragma once

#include "platform/exceptions.h"
#include "platform/stream.h"

namespace kovra {

class ByteWriter {
 public:
  explicit ByteWriter(ByteOrder order = ByteOrder::kLittle) : order_(order) {}

  // Each stores the low bits of its value, so they serve signed fields too. Sizes and offsets go in
  // 32 bits, where a value that fits neither way raises EBadData rather than wrapping.
  ByteWriter& U8(int64_t value) { return Integer<uint8_t>(value); }
  ByteWriter& U16(int64_t value) { return Integer<uint16_t>(value); }
  ByteWriter& U32(int64_t value) {
    RequireFits32(value);
    return Integer<uint32_t>(value);
  }
  ByteWriter& F64(double value) { return Integer<uint64_t>(std::bit_cast<int64_t>(value)); }

  ByteWriter& Append(ConstByteSpan bytes);
  ByteWriter& Text(std::string_view text) { return Append(AsBytes(text)); }
  ByteWriter& Zeros(size_t count);
  ByteWriter& PadTo(size_t multiple) { return Zeros((multiple - Size() % multiple) % multiple); }

  // Fills in a field that was written before its value was known.
  void PatchU32(size_t offset, int64_t value);

  size_t Size() const { return bytes_.size(); }
  ConstByteSpan Data() const { return bytes_; }
  void Clear() { bytes_.clear(); }
  Bytes Release() { return std::move(bytes_); }

  // Raises EWriteError.
  void WriteTo(TStream& stream) const { stream.WriteBuffer(bytes_); }

 private:
  static void RequireFits32(int64_t value) {
    Require(value >= INT32_MIN && value <= UINT32_MAX, "A value is too large for its field");
  }

  template <class T>
  ByteWriter& Integer(int64_t value) {
    uint8_t field[sizeof(T)];
    Store<T>(field, static_cast<T>(value), order_);
    return Append(field);
  }

  ByteOrder order_;
  Bytes bytes_;
};

}  // namespace kovra
