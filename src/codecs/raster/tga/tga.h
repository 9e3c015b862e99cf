// Targa files: colour-mapped, true-colour or gray, plain or run-length coded.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

bool DetectTGA(TStream& stream);

// Gives kv1g for one bit and kv24RGB otherwise. A file that ends among its rows gives those it has.
void DecodeTGA(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);

// BitsPerSample and SamplesPerPixel choose 1, 4 or 8 bits; otherwise there are 24, or 32 for an
// image with transparency. Only 8 and 24 bits are run-length coded: the others clear TgaCompressed.
void EncodeTGA(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);

}  // namespace kovra
