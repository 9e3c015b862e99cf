/*
 * Prepares an alpha channel for decoding, and interleaves separate colours and alpha values into
 * four-byte pixels.
 */
#include "model/alpha_rows.h"

namespace kovra {

TKvBitmap* NewAlphaChannel(TKvBitmap& bitmap) {
  TKvBitmap* alpha = bitmap.GetAlphaChannel();
  alpha->Fill(0);
  alpha->Full = false;
  return alpha;
}

// The colours set the count, so `dest` and `alpha` must cover at least as many pixels.
void JoinAlpha(ByteSpan dest, std::span<const TRGBPixel> colors, ConstByteSpan alpha) {
  const std::span<Rgb32Pixel> pixels = SpanOf<Rgb32Pixel>(dest);
  for (size_t x = 0; x < colors.size(); ++x) pixels[x] = {colors[x], alpha[x]};
}

}  // namespace kovra
