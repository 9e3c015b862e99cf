// The directory at the start of an icon or cursor file.
#pragma once

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "platform/geometry.h"

namespace kovra {

inline constexpr int kIconHeaderSize = 6;
inline constexpr int kIconEntrySize = 16;

enum class IconKind : uint16_t { kIcon = 1, kCursor };

struct IconEntry {
  // A cursor has it in place of the planes and the bit count.
  Point HotSpot() const { return {planes, bitCount}; }

  Size size;  // A side of 0 is not given.
  int colorCount = 0;
  int reserved = 0;
  int planes = 0;
  int bitCount = 0;
  int64_t byteCount = 0;
  int64_t offset = 0;
};

// Checks nothing but that the entries are all there.
std::vector<IconEntry> ReadIconDirectory(ByteReader& reader);
void WriteIconDirectory(ByteWriter& writer, std::span<const IconEntry> entries);

}  // namespace kovra
