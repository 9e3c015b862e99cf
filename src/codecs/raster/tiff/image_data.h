// Decodes the strips or tiles of one TIFF image into a bitmap.
#pragma once

#include "codecs/raster/tiff/image_vars.h"
#include "codecs/raster/tiff/tiff.h"

namespace kovra::tiff {

// Raises EBadData for what cannot be decoded. Pixels that the data lacks stay black, or white in a
// fax.
void DecodeImageData(TStream& stream, TTIFFVars vars, TKvBitmap& bitmap, TIOParamsVals& params,
                     TKvProgressRecord& progress, const TiffReadOptions& options);

}  // namespace kovra::tiff
