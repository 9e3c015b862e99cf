// Windows icons and cursors: a directory of small bitmaps, each with a mask.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

bool DetectICO(TStream& stream);
bool DetectCUR(TStream& stream);

// What the file claims, unchecked.
int ICOImageCount(TStream& stream);

// IcoImageIndex counts only the entries that state their size, and IcoSizes and IcoBitCount list
// those. An index beyond the directory changes nothing. A bitmap file is read as such.
void DecodeICO(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);

// CurImageIndex counts every entry.
void DecodeCUR(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);

// One image for each size, with the bit count at the same index; a count of 0 asks the parameters.
// Without these lists they are IcoSizes, up to the first without a width, and IcoBitCount.
void EncodeICO(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);
void EncodeICO(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, std::span<const Size> sizes,
               std::span<const int> bitCounts);

}  // namespace kovra
