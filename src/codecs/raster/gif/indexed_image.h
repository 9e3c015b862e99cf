// A bitmap as a GIF frame holds it: a palette, one index for each pixel, and a transparent index.
#pragma once

#include "model/params.h"

namespace kovra {

struct GifIndexedImage {
  // Transparent pixels take the last index, which no visible pixel has.
  int TransparentIndex() const { return (1 << bits) - 1; }

  int bits = 0;
  std::vector<TRGBPixel> colors;              // Of the visible pixels.
  std::optional<TRGBPixel> transparentColor;  // Nothing when every pixel is visible.
  Bytes indexes;                              // The rows from the top, without padding.
};

GifIndexedImage IndexForGIF(const TKvBitmap& bitmap, const TIOParamsVals& params);

}  // namespace kovra
