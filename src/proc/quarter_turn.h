// Exact turns by multiples of 90 degrees, in every pixel format.
#pragma once

#include "model/bitmap.h"

namespace kovra {

// The value counts counter-clockwise quarters.
enum class Turn : uint8_t { kNone, kCounterClockwise, kHalf, kClockwise };

constexpr Turn TurnOfQuarters(int quarters) { return static_cast<Turn>(quarters & 3); }

// These turn the pixels alone. The copy has the source's kind of storage.
TKvBitmap TurnedCopy(const TKvBitmap& source, Turn turn);
void TurnPixels(TKvBitmap& bitmap, Turn turn);

// With the alpha channel.
void TurnImage(TKvBitmap& bitmap, Turn turn);

}  // namespace kovra
