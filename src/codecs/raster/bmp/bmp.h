// Windows and OS/2 bitmap files.
#pragma once

#include "codecs/raster/bmp/header.h"
#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

struct BmpReadOptions {
  int64_t DataSize = 0;  // The bytes of the image in its stream; 0 to ask the file header.
  bool ParamsOnly = false;
  bool NoFileHeader = false;  // The stream starts with the bitmap header.
  bool IgnoreAlpha = false;
};

// A file that ends among its rows gives those that it has. Without options, BmpHandleAlpha decides
// on the alpha channel, as it does for the writer.
void DecodeBMP(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);
void DecodeBMP(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, const BmpReadOptions& options);

// Whether uncompressed rows of this depth can be read; those of any other are refused.
bool ConvertsBmpDepth(int bitCount);

// Fills an allocated bitmap from uncompressed rows. Pixels of 32 bits give it an alpha channel,
// whatever they hold. Raises EBadData for a depth that it cannot convert, and EAbort.
void ReadBmpRows(ByteReader& reader, const BmpHeader& header, TKvBitmap& bitmap,
                 TKvProgressRecord& progress);

// BitsPerSample and SamplesPerPixel choose the depth, and ColorMap receives the palette written.
void EncodeBMP(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);

}  // namespace kovra
