// From the stored values of a DICOM image to levels that can be shown.
#pragma once

#include "codecs/lib/dicom/data_set.h"
#include "model/bitmap.h"

namespace kovra {

// Rescales and windows every sample of a kv8g, kv16g or kv24RGB bitmap, and then stretches those
// that occur over the whole range.
void WindowAndStretch(TKvBitmap& bitmap, const TDICOMContext& image);

}  // namespace kovra
