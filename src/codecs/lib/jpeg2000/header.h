// The header of a JPEG 2000 image, read before the library may take memory on its word.
#pragma once

#include "platform/geometry.h"
#include "platform/stream.h"

namespace kovra {

struct J2000Header {
  Size size;
  int components = 0;      // Of the code stream.
  int paletteColumns = 0;  // Of a file's palette, each of which the library makes a component.
  int deepest = 0;         // The bits of the deepest component or palette column.
  bool hasOneBit = false;  // Whether a component or palette column has a single bit.
  int64_t samples = 0;     // Of every component, each at its own resolution.
  int64_t blocks = 0;  // The code blocks of all components, as the finest coding style cuts them.
  int64_t tiles = 0;
  int64_t sizeSegmentEnd = 0;  // Where the size segment ends, from the stream's position.
};

// Of a file or a code stream. The stream's position stays. Raises EBadData, also for components
// that no conversion turns into a bitmap.
J2000Header ReadJ2000Header(TStream& stream);

// Raises EBadData for more components, tiles, or samples and code blocks, than so few bytes could
// hold.
void RequireDecodable(const J2000Header& header, int64_t availableBytes);

}  // namespace kovra
