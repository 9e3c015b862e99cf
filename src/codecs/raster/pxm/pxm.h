// The portable bitmap family: PBM, PGM and PPM, as text or binary.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

bool DetectPXM(TStream& stream);

// Samples are scaled from the file's maximum. A file that ends among its rows gives those it has.
void DecodePXM(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);

// Writes a binary form, chosen by the bitmap's format, BitsPerSample and SamplesPerPixel.
void EncodePXM(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);

}  // namespace kovra
