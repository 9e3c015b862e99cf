// The image resources of a Photoshop document: its resolution, metadata and thumbnail.
#pragma once

#include "codecs/raster/psd/format.h"
#include "model/byte_reader.h"
#include "model/params.h"

namespace kovra::psd {

enum class ResourceId : uint16_t {
  kResolution = 1005,
  kIptc = 1028,
  kThumbnail = 1036,
  kIccProfile = 1039,
  kTransparentIndex = 1047,
  kXmp = 1060,
};

struct Resource {
  ResourceId id;
  ConstByteSpan data;  // Inside the reader's block.
};

// The next resource of a list that the reader holds from its start, if the list has it whole.
std::optional<Resource> NextResource(ByteReader& reader);

// What the resources tell beyond the parameters.
struct Resources {
  int transparentIndex = -1;
  bool hasThumbnail = false;  // It lies in ExifThumbnail.
};

// Both take the section without its length. Reading keeps what comes before any damage.
Resources ReadResources(ConstByteSpan section, TIOParamsVals& params);
Bytes BuildResources(const TKvBitmap& merged, ColorMode mode, const TIOParamsVals& params);

}  // namespace kovra::psd
