// Reduction of an image to a palette or to one bit, and the repacking of rows between bit depths.
#pragma once

#include <optional>

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

class TKvQuantizer;

// These three change only a kv24RGB bitmap. A quantized one stays kv24RGB, and `palette` receives
// as many of its colours as it has room for.
void QuantizeBitmap(TKvBitmap& bitmap, int numColors, std::span<TRGBPixel> palette,
                    TKvProgressRecord& progress);
void ConvertTo1BitOrdered(TKvBitmap& bitmap, TKvProgressRecord& progress);
void ConvertTo1BitThreshold(TKvBitmap& bitmap, int threshold, TKvProgressRecord& progress);

struct TwoColorImage {
  TKvBitmap bits;
  std::array<TRGBPixel, 2> colors;  // Of a clear and of a set bit: the darker one comes first.
};

// Takes any pixel format; nothing unless the image has exactly two colours.
std::optional<TwoColorImage> ConvertTwoColorsTo1Bit(const TKvBitmap& bitmap);

// A bitmap as a writer stores it in one bit: itself when it is kv1g, else its own two colours when
// it has just two, else black or white for one colour by its gray against the middle, else a copy
// converted to black and white. Every writer of one bit takes its bits from here.
class BilevelImage {
 public:
  explicit BilevelImage(const TKvBitmap& bitmap);

  const TKvBitmap& operator*() const { return copy_ ? copy_->bits : bitmap_; }
  const TKvBitmap* operator->() const { return &**this; }
  std::array<TRGBPixel, 2> Colors() const {
    return copy_ ? copy_->colors : std::array{kBlack, kWhite};
  }

 private:
  const TKvBitmap& bitmap_;
  std::optional<TwoColorImage> copy_;
};

// By the sum of the channels' differences; the first of equally near entries wins.
int NearestPaletteIndex(std::span<const TRGBPixel> palette, TRGBPixel color);

// A set bit becomes white.
TBitmap ExpandTBitmap1To24(const TBitmap& source, TKvProgressRecord& progress);

// Repacks `width` pixels and returns the bytes that they take in `dest`. Indexes become colours
// through the palette and 24 bits become indexes through the quantizer, which is otherwise unused.
// Only 32 to 24, 24 to 4, 24 to 8 and 8 to 1 bits lower the depth; any other such pair does
// nothing.
size_t ConvertRowDepth(ConstByteSpan source, ByteSpan dest, int sourceBits, int destBits, int width,
                       const ColorTable& palette, TKvQuantizer* quantizer);

// Nobody calls these: raw samples go to their channels as read, palettes out through WriteRgbTable.
void SwapRedBlue48(std::span<Rgb48Pixel> row);
void SwapPaletteRedBlue(std::span<TRGBPixel> palette);

}  // namespace kovra
