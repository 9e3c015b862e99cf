// The headers and directories in which cameras describe their sensor data.
#pragma once

#include "codecs/lib/raw/camera.h"
#include "codecs/lib/raw/raw_file.h"

namespace kovra::raw {

// Fills in what the file says of itself, and leaves its byte order set. The make stays empty when
// the file has no header of any camera.
void ParseContainer(RawFile& file, Camera& camera);

// A TIFF structure whose offsets count from `base`.
void ParseRawTIFF(RawFile& file, int64_t base, Camera& camera);

}  // namespace kovra::raw
