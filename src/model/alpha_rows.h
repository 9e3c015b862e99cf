// Alpha values, and their way to and from files that keep them among the colours.
#pragma once

#include "model/bitmap.h"

namespace kovra {

inline constexpr uint8_t kOpaque = 255;

// Gives the bitmap a transparent alpha channel to decode into. Call UpdateFull on it afterwards.
TKvBitmap* NewAlphaChannel(TKvBitmap& bitmap);

// Blue, green, red and alpha, for every colour.
void JoinAlpha(ByteSpan dest, std::span<const TRGBPixel> colors, ConstByteSpan alpha);

}  // namespace kovra
