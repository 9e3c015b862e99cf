// Gives a picture the distribution of tones that another one has.
#pragma once

#include "model/bitmap.h"

namespace kovra {

// Changes a kv24RGB or kvRGB48 bitmap after a kv24RGB reference; other formats change nothing.
void MatchHistogram(const TKvBitmap& reference, TKvBitmap& bitmap);

// The same for channel 0 (blue), 1 (green) or 2 (red), after the counts of `total` pixels.
void MatchChannelHistogram(TKvBitmap& bitmap, int channel, std::span<const uint32_t, 256> histogram,
                           int64_t total);

}  // namespace kovra
