// Portable Network Graphics, through libpng.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

bool DetectPNG(TStream& stream);

// A file that ends among its rows gives those that it has.
void DecodePNG(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);

// One sample per pixel gives a gray or paletted file, any other number a true-colour one.
void EncodePNG(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);

}  // namespace kovra
