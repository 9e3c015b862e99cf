// The image resources of Photoshop, which a PSD document holds in a section of its own and a JPEG
// file in an APP13 segment: blocks of a signature, an id, a name and data.
#pragma once

#include <optional>

#include "model/byte_reader.h"

namespace kovra {

inline constexpr std::string_view kImageResourceSignature = "8BIM";

enum class ImageResourceId : uint16_t {
  kResolution = 1005,
  kIptc = 1028,
  kThumbnail = 1036,
  kIccProfile = 1039,
  kTransparentIndex = 1047,
  kXmp = 1060,
};

struct ImageResource {
  ImageResourceId id;
  ConstByteSpan data;  // Inside the reader's block.
};

// The next resource of Photoshop's own signature in a list that the reader holds from its start,
// if the list has it whole. Those of the signatures that other programs use are stepped over.
std::optional<ImageResource> NextImageResource(ByteReader& reader);

}  // namespace kovra
