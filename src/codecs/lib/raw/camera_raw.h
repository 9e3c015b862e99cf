// Camera-raw files: the undeveloped sensor data of digital cameras, read as a finished picture.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

class TIOParamsVals;

// Whether the stream, taken from its start, comes from a known camera. Keeps the position.
bool DetectCameraRaw(TStream& stream);

// Reads from the start of the stream. A camera whose code tables the library lacks gives its
// parameters and its preview, and sets the abort flag when its sensor data is asked for.
void DecodeCameraRaw(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                     TKvProgressRecord& progress, bool paramsOnly);

}  // namespace kovra
