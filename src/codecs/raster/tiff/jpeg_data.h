// JPEG data inside a TIFF file, in the present style and the old one.
#pragma once

#include "codecs/raster/tiff/decompressors.h"
#include "model/progress.h"

namespace kovra::tiff {

std::unique_ptr<RowSource> OpenJpegSegment(ByteReader& reader, const TTIFFVars& vars,
                                           const Segment& segment, TIOParamsVals& params);

// Whether an old-style image is one whole JPEG stream, and not strips that share a header.
bool IsOneJpegStream(const TTIFFVars& vars);

// The stream itself tells the size, whatever the directory says.
void DecodeOneJpegStream(TStream& stream, const TTIFFVars& vars, TKvBitmap& bitmap,
                         TIOParamsVals& params, TKvProgressRecord& progress);

inline constexpr std::string_view kStartOfScan = "\xFF\xDA";

}  // namespace kovra::tiff
