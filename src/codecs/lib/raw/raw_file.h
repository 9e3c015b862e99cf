// A camera's file, read by position.
#pragma once

#include "model/byte_reader.h"

namespace kovra::raw {

// Cameras write many offsets that lead nowhere, so whatever lies outside the file reads as zero.
class RawFile {
 public:
  explicit RawFile(TStream& stream) : reader_(stream) {}
  explicit RawFile(ConstByteSpan bytes) : reader_(bytes) {}

  int64_t Size() const { return reader_.Size(); }

  // The part of a range that the file has. It lasts until the next call.
  ConstByteSpan Range(int64_t at, int64_t count);

  bool Has(int64_t at, std::string_view text) {
    return AsText(Range(at, std::ssize(text))) == text;
  }

  // Up to a zero byte, or `most` characters.
  std::string Text(int64_t at, int64_t most);

  // Anything but "II" at this position counts as big-endian.
  ByteOrder OrderAt(int64_t at) { return Has(at, "II") ? ByteOrder::kLittle : ByteOrder::kBig; }

  uint8_t U8(int64_t at) { return Integer<uint8_t>(at); }
  uint16_t U16(int64_t at) { return Integer<uint16_t>(at); }
  uint32_t U32(int64_t at) { return Integer<uint32_t>(at); }

  // The 16-bit values from a position on, as far as the file has them.
  std::vector<uint16_t> Words(int64_t at, int64_t count);

  // The ratio of two of the 16-bit values from a position on; 0 instead of a division by zero.
  float Ratio(int64_t at, int numerator, int denominator);

  ByteOrder order = ByteOrder::kBig;

 private:
  template <class T>
  T Integer(int64_t at) {
    const ConstByteSpan bytes = Range(at, sizeof(T));
    return bytes.size() == sizeof(T) ? Load<T>(bytes.data(), order) : T{0};
  }

  ByteReader reader_;
};

}  // namespace kovra::raw
