// Turning an image upright by the orientation that a camera or scanner recorded.
#pragma once

#include "model/bitmap.h"

namespace kovra {

// Takes the values of the Orientation tag and ignores any other. The alpha channel follows.
void ApplyEXIFOrientation(TKvBitmap& bitmap, int orientation);

}  // namespace kovra
