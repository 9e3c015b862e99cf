// For codecs whose files keep the alpha values among the colours.
#pragma once

#include "model/bitmap.h"

namespace kovra {

// Gives the bitmap a transparent alpha channel to decode into. Call UpdateFull on it afterwards.
TKvBitmap* NewAlphaChannel(TKvBitmap& bitmap);

// Blue, green, red and alpha, for every colour.
void JoinAlpha(ByteSpan dest, std::span<const TRGBPixel> colors, ConstByteSpan alpha);

}  // namespace kovra
