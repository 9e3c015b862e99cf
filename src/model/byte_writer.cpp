/*
 * Grows the buffer by spans or zeros, and later overwrites fields in place; PatchU32 needs four
 * bytes already written at its offset.
 */
#include "model/byte_writer.h"

namespace kovra {

ByteWriter& ByteWriter::Append(ConstByteSpan bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
  bytes_.resize(bytes_.size() + count);
  return *this;
}

void ByteWriter::PatchU32(size_t offset, int64_t value) {
  RequireFits32(value);
  Store<uint32_t>(ByteSpan(bytes_).subspan(offset, 4).data(), static_cast<uint32_t>(value), order_);
}

}  // namespace kovra
