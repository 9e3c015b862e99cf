// DICOM files: one frame of a gray or RGB image, and the data elements before it.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

bool DetectDICOM(TStream& stream);

// Reads plain, run-length, baseline JPEG and lossless JPEG data. Gray is windowed and stretched,
// and stays kv8g or kv16g except in a platform bitmap. ImageIndex chooses the frame of a file that
// has an offset table; any other gives its first.
void DecodeDICOM(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, bool paramsOnly);

// 0 when the data cannot be read. The stream's position stays.
int DICOMFrameCountStream(TStream& stream);
int DICOMFrameCount(const WideString& fileName);

}  // namespace kovra
