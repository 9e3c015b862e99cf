// The header of a JPEG 2000 image, read before the library may take memory on its word.
#pragma once

#include <vector>

#include "platform/geometry.h"
#include "platform/stream.h"

namespace kovra {

// The colour spaces that a file's first colour box can name by number.
enum class J2000NamedSpace : uint8_t { kNone, kSrgb, kGray, kSycc, kOther };

struct J2000Header {
  Size size;
  int components = 0;      // Of the code stream.
  int paletteColumns = 0;  // Of a file's palette, each of which the library makes a component.
  int deepest = 0;         // The bits of the deepest component or palette column.
  bool hasOneBit = false;  // Whether a component or palette column has a single bit.
  // Whether a coding style of the stream turns the first three components into colours, which the
  // library then decodes together.
  bool transformsColors = false;
  // Whether a file's palette, component map or channel definitions make its channels.
  bool mapsChannels = false;
  J2000NamedSpace namedSpace = J2000NamedSpace::kNone;  // Of a file whose colours are named.
  std::vector<int64_t> samples;                         // Of each component, at its own resolution.
  std::vector<int64_t> tileSamples;  // Of each component within the largest tile.
  int64_t tiles = 0;
  // Of all components, as the finest coding style cuts them: in all tiles, and in the largest.
  int64_t blocks = 0;
  int64_t precincts = 0;
  int64_t tileBlocks = 0;
  int64_t tilePrecincts = 0;
  int64_t sizeSegmentEnd = 0;  // Where the size segment ends, from the stream's position.
};

// Of a file or a code stream. The stream's position stays. Raises EBadData, also for components
// that no conversion turns into a bitmap.
J2000Header ReadJ2000Header(TStream& stream);

// Raises EBadData for more components, tiles or pixels than so few bytes could hold.
void RequireDecodable(const J2000Header& header, int64_t availableBytes);

}  // namespace kovra
