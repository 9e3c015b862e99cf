// Pixel data without any header, which the caller describes.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

// Fills a bitmap that already has its size and format, as the RawPixels parameters say. Where the
// data ends early, the pixels stay as they were.
void DecodeRawPixels(TStream& stream, TKvBitmap& bitmap, const TIOParamsVals& params,
                     TKvProgressRecord& progress);

}  // namespace kovra
