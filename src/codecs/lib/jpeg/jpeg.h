// JPEG images, in files of their own and inside other formats.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

class TIOParamsVals;

// The most pixels that one byte of Huffman codes can stand for: one bit for each block of 8 x 8, in
// the first scan of a progressive image, whose later scans skip thousands of blocks in a code.
inline constexpr double kJpegDensity = 512;

struct JpegReadOptions {
  TStream* TablesStream = nullptr;  // Tables that the image leaves out. Its position is kept.
  bool ParamsOnly = false;
  bool NoColorTransform = false;  // Three components arrive as coded, in file order.
  bool ReadMetadata = false;      // IPTC, EXIF and XMP.
  bool InvertCMYK = false;        // Before a conversion to colours; kvCMYK stays as stored.
  bool ApplyICC = false;          // A profile that was used leaves the marker list.
  bool ReadICC = false;
  int MaxRows = -1;                // All; else the bitmap gets no more rows than these.
  bool NativePixelFormat = false;  // kv8g and kvCMYK where they fit, instead of kv24RGB.
  // A JPEG file of its own fails when its coded data ends before the first row of blocks is
  // whole, rather than give the picture that the library makes up. Inside other formats such a
  // segment gives its rows like any other that ends early, and the library's warnings are counted.
  bool RequireFirstRow = false;
};

// Returns the number of rows decoded. Failure sets the abort flag.
int DecodeJpeg(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, const JpegReadOptions& options = {});

struct JpegWriteOptions {
  bool PlainInks = false;  // As TIFF stores them; a JPEG file of its own has them complemented.
};

// Failure sets the abort flag.
void EncodeJpeg(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                TKvProgressRecord& progress, const JpegWriteOptions& options = {});

// Where an image starts within 100 bytes of the stream's position, which stays as it is, or -1.
int64_t FindJpegSOI(TStream& stream);

// The bytes from the stream's position, which stays as it is, through the end-of-image marker, or
// to the end of the data when there is none.
int64_t JpegStreamLength(TStream& stream);

}  // namespace kovra
