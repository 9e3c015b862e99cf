// The image resources of a Photoshop document: its resolution, metadata and thumbnail.
#pragma once

#include "codecs/raster/psd/format.h"
#include "model/params.h"

namespace kovra::psd {

// What the resources tell beyond the parameters.
struct Resources {
  int transparentIndex = -1;
  bool hasThumbnail = false;  // It lies in ExifThumbnail.
};

// Both take the section without its length. Reading keeps what comes before any damage.
Resources ReadResources(ConstByteSpan section, TIOParamsVals& params);
Bytes BuildResources(const TKvBitmap& merged, ColorMode mode, const TIOParamsVals& params);

}  // namespace kovra::psd
