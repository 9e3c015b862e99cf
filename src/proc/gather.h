// Picking pixels out of a row through a map of columns.
#pragma once

#include "platform/bytes.h"

namespace kovra {

// Pixel i of `dest` becomes pixel columns[i] of `source`, for the depth of any pixel format.
void GatherPixels(ByteSpan dest, const uint8_t* source, std::span<const int> columns, int bitCount);

}  // namespace kovra
