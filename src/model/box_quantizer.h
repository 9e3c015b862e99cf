// The quantizer that keeps splitting the box of the colour cube whose pixels vary most.
#pragma once

#include "model/bitmap.h"

namespace kovra {

class BoxQuantizer {
 public:
  // The cube has this many cells along each channel.
  static constexpr int kBins = 32;

  // Fills the first entries of the palette, one for each box and 256 at most.
  BoxQuantizer(const TKvBitmap& bitmap, std::span<TRGBPixel> palette);

  int Index(TRGBPixel color) const { return boxOfCell_[CellOf(color)]; }

  static constexpr int Cell(int red, int green, int blue) {
    return (red * kBins + green) * kBins + blue;
  }
  static constexpr int CellOf(TRGBPixel color) {
    return Cell(color.Red / 8, color.Green / 8, color.Blue / 8);
  }

 private:
  Bytes boxOfCell_;
};

}  // namespace kovra
