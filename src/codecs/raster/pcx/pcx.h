// PaintBrush images, and the DCX files that hold several of them as pages.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

// The image takes `dataSize` bytes, or else the rest of the stream. Pixels that the data does not
// reach are zero.
void DecodePCX(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);
void DecodePCX(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly, int64_t dataSize);

// BitsPerSample and SamplesPerPixel choose 1, 4 or 8 bits; anything else gives 24.
void EncodePCX(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);

bool DetectDCX(TStream& stream);
int DCXPageCount(TStream& stream);

// Reads the page DcxImageIndex, or the nearest one that exists.
void DecodeDCXPage(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                   TKvProgressRecord& progress, bool paramsOnly);

// Inserts a page at DcxImageIndex into the file that the stream holds, or begins one in an empty
// stream. An index below 0 or past the last page adds nothing.
void EncodeDCXPage(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                   TKvProgressRecord& progress);

}  // namespace kovra
