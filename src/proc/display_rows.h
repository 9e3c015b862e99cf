// The colours in which a bitmap is shown: any pixel format, scaled and with its display settings.
#pragma once

#include <vector>

#include "model/bitmap.h"

namespace kovra {

// The pixels of a bitmap's rows in the given columns. Each row lasts until the next is asked for.
class MappedRows {
 public:
  MappedRows(const TKvBitmap& bitmap, std::span<const int> columns);

  const uint8_t* operator[](int y);

 private:
  const TKvBitmap& bitmap_;
  std::span<const int> columns_;
  Bytes gathered_;  // Empty when the columns can be read where they lie.
};

class DisplayRows {
 public:
  // The display range of a gray format always applies, contrast and offsets only with `adjust`.
  DisplayRows(const TKvBitmap& bitmap, std::span<const int> columns, bool adjust);

  std::span<const TRGBPixel> operator[](int y);

 private:
  enum class Conversion : uint8_t { kNone, kPlain, kRange, kAdjusted, kAdjusted48 };

  void Convert(const uint8_t* pixels);
  void ShowRange(const uint8_t* pixels);

  const TKvBitmap& bitmap_;
  MappedRows rows_;
  Conversion conversion_ = Conversion::kPlain;
  ColorTable adjusted_{};  // What each value of each channel becomes.
  std::vector<TRGBPixel> colors_;
  int convertedRow_ = -1;
};

}  // namespace kovra
