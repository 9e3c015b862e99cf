// The information header with which a packed bitmap or a video frame begins.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "model/byte_reader.h"
#include "platform/platform_bitmap.h"

namespace kovra {

struct DibHeader {
  // The compressions whose rows hold plain pixels.
  static constexpr uint32_t kRgb = 0;
  static constexpr uint32_t kBitFields = 3;

  static constexpr int kMasksSize = 12;

  // Takes the kPackedDibHeaderSize bytes that every version of the header has.
  static DibHeader Read(ByteReader& reader);

  bool HasPlainRows() const { return compression == kRgb || compression == kBitFields; }

  // A negative height stands for rows that run from the top down.
  bool IsTopDown() const { return size.height < 0; }
  // The rows' extent, which is empty for a height that has no positive counterpart.
  Size Extent() const { return {size.width, size.height == INT32_MIN ? 0 : std::abs(size.height)}; }

  // For a depth of at most 8 bits.
  int64_t ColorTableSize() const {
    constexpr int64_t kEntrySize = 4;
    return kEntrySize * (colorsUsed != 0 ? colorsUsed : 1u << bitCount);
  }

  uint32_t headerSize = 0;
  Size size;  // As declared: the height may be negative.
  int bitCount = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  uint32_t colorsUsed = 0;
};

}  // namespace kovra
