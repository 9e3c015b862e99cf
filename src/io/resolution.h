// Makes the pixels of an image square when its two resolutions differ.
#pragma once

#include <optional>

#include "model/bitmap.h"
#include "model/params.h"

namespace kovra {

// The resampled image without its alpha channel, or nothing when the pixels are square already.
// `params` gets the new resolution, and filtering first converts `bitmap` to kv24RGB.
std::optional<TKvBitmap> AdjustBitmapDPI(TKvBitmap& bitmap, TIOParamsVals& params, bool filtered);

}  // namespace kovra
