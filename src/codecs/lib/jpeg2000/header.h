// The header of a JPEG 2000 image, read before the library may take memory on its word.
#pragma once

#include "platform/geometry.h"
#include "platform/stream.h"

namespace kovra {

struct J2000Header {
  Size size;
  int components = 0;
  int precision = 0;  // Of the first component.
  int64_t tiles = 0;
};

// Of a file or a code stream. The stream's position stays. Raises EBadData.
J2000Header ReadJ2000Header(TStream& stream);

// Raises EBadData when so few bytes could not hold what the header declares.
void RequirePlausible(const J2000Header& header, int64_t availableBytes);

}  // namespace kovra
