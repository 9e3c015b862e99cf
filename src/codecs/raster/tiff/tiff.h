// TIFF files: reading, writing, counting pages and recognising them.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

class TIOParamsVals;

struct TiffReadOptions {
  // Offsets count from the stream's position instead of its start.
  bool RelativeOffsets = true;
  bool IgnoreAlpha = false;
  // Accepts a JPEG thumbnail whose directory states no size, and nothing above 400 pixels.
  bool ThumbnailMode = false;
};

// Reads the page TiffImageIndex and returns the number of pages. A page beyond the last is no
// error: nothing is read.
int DecodeTIFF(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly, const TiffReadOptions& options = {});

// Writes a new file or, with `append`, inserts a page before page TiffImageIndex of the
// little-endian file at the stream's position. Offsets count from the start of the stream. Without
// a bitmap only the metadata is written. The parameters are changed to what was stored, and the
// result is the number of pages, 0 after a failure.
int EncodeTIFF(TStream& stream, const TKvBitmap* bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool append = false);

int TIFFPageCount(TStream& stream);

// Both keep the position. DetectTIFFRaw tells camera-raw files from the TIFF they are built on.
bool DetectTIFF(TStream& stream);
bool DetectTIFFRaw(TStream& stream);

}  // namespace kovra
