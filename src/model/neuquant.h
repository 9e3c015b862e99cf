// The NeuQuant quantizer: a line of neurons learns the colours from a sample of the pixels.
#pragma once

#include <vector>

#include "model/bitmap.h"

namespace kovra {

class NeuQuant {
 public:
  // Fills the whole palette, of 1,024 entries at most.
  NeuQuant(const TKvBitmap& bitmap, std::span<TRGBPixel> palette, int quality);

  // The entry with the smallest sum of channel differences.
  int Index(TRGBPixel color) const;

  // One pixel in so many is learnt from. The quality is 0 to 100, or -1 to go by the pixel count.
  static int SamplingFactor(int64_t pixels, int quality);

 private:
  struct Entry {
    int green, blue, red;
    int index;
  };

  void SortByGreen();

  std::vector<Entry> entries_;
  std::array<int, 256> startOfSearch_{};  // By green level.
};

}  // namespace kovra
