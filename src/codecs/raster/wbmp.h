// Wireless bitmaps of type 0: one bit per pixel, and no more header than a size.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

void DecodeWBMP(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                TKvProgressRecord& progress, bool paramsOnly);

// An image with a side above 255 pixels is scaled down to that.
void EncodeWBMP(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                TKvProgressRecord& progress);

}  // namespace kovra
