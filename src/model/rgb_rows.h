// Reading a bitmap of any pixel format as colours, without converting the whole image.
#pragma once

#include <optional>
#include <vector>

#include "model/bitmap.h"

namespace kovra {

// Converts as many pixels as `dest` holds, from column `first` of a row in this format on.
void RowToRgb(std::span<TRGBPixel> dest, const uint8_t* row, int first, TKvPixelFormat format,
              const ColorTable& palette);

// The rows of a bitmap as colours; each lasts until the next is asked for.
class RgbRows {
 public:
  explicit RgbRows(const TKvBitmap& bitmap);

  std::span<const TRGBPixel> operator[](int y);

 private:
  const TKvBitmap& bitmap_;
  std::vector<TRGBPixel> converted_;
};

// A bitmap in the format that somebody needs: itself when it has it, else a converted copy.
class BitmapAs {
 public:
  BitmapAs(const TKvBitmap& bitmap, TKvPixelFormat format) : bitmap_(bitmap) {
    if (bitmap.GetPixelFormat() != format) copy_ = bitmap.ConvertedCopy(format);
  }

  const TKvBitmap& operator*() const { return copy_ ? *copy_ : bitmap_; }
  const TKvBitmap* operator->() const { return &**this; }

 private:
  const TKvBitmap& bitmap_;
  std::optional<TKvBitmap> copy_;
};

}  // namespace kovra
