// Adjustments of tone and colour. They change only kv24RGB bitmaps, in place.
#pragma once

#include <string_view>

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

// The factor that leaves brightness or saturation as it is.
inline constexpr int kUnitFactor = 256;

// The contrast is in per cent, from -100 to 100.
void ApplyBrightnessContrastSaturation(TKvBitmap& bitmap, int brightnessFactor, int contrast,
                                       int saturationFactor, TKvProgressRecord& progress);

void ConvertToGrayRect(TKvBitmap& bitmap, Rect area, TKvProgressRecord& progress);

// The letters B, G and R name the old byte that each new one takes: "BGR" changes nothing and "RGB"
// exchanges red and blue. An order that is not three such letters is ignored.
void ReorderChannels(TKvBitmap& bitmap, std::string_view order, TKvProgressRecord& progress);

}  // namespace kovra
