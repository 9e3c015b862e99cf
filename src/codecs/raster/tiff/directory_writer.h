// Writes a little-endian TIFF directory: long values as they come, and the entries at the end.
#pragma once

#include "codecs/raster/tiff/directory.h"
#include "platform/text.h"

namespace kovra::tiff {

// The stream's position as an offset. Raises EBadData when the format cannot express it.
uint32_t OffsetOf(TStream& stream);

// The same after a zero byte has made the position even, as that of every value must be.
uint32_t AlignedOffsetOf(TStream& stream);

// A number, or the numerator of a fraction over zero that is written as it came.
struct RationalValue {
  double number = 0;
  std::optional<uint32_t> numeratorOverZero;
};

// An empty value or text gets no entry.
class DirectoryWriter {
 public:
  explicit DirectoryWriter(TStream& stream) : stream_(stream) {}

  TStream& Stream() const { return stream_; }

  // The last item is filled up with zeros.
  void Add(uint16_t tag, FieldType type, ConstByteSpan value);

  void Short(uint16_t tag, int value) { Shorts(tag, std::array{value}); }
  void Shorts(uint16_t tag, std::span<const int> values);
  void Long(uint16_t tag, uint32_t value) { Longs(tag, std::array{value}); }
  void Longs(uint16_t tag, std::span<const uint32_t> values);
  void Rationals(uint16_t tag, std::span<const double> values,
                 FieldType type = FieldType::kRational);
  void Rationals(uint16_t tag, std::span<const RationalValue> values, FieldType type);
  void WholeRational(uint16_t tag, int value);

  // With its terminating zero, which is counted.
  void Text(uint16_t tag, std::string_view text);
  void WideText(uint16_t tag, WideStringView text);

  // Writes the entries and the link to the next directory, and returns this one's offset.
  uint32_t Finish(uint32_t nextOffset = 0);

 private:
  TStream& stream_;
  std::vector<Entry> entries_;
};

}  // namespace kovra::tiff
