// Mirroring in place, in every pixel format.
#pragma once

#include "model/bitmap.h"

namespace kovra {

enum class TKvFlipDirection : uint8_t { kvfdHorizontal, kvfdVertical };
using enum TKvFlipDirection;

// The alpha channel follows.
void FlipBitmap(TKvBitmap& bitmap, TKvFlipDirection direction);

// The same without the alpha channel.
void FlipPixels(TKvBitmap& bitmap, TKvFlipDirection direction);

}  // namespace kovra
