/*
 * Recognises, reads and writes the directory of an icon or cursor file, a header of 6 bytes
 * followed by entries of 16. Detection of both kinds runs through one check that looks into the
 * entries, while plain reading leaves the kind and the entries' values to the caller.
 */
#include "codecs/raster/ico/directory.h"

#include "codecs/raster/ico/ico.h"

namespace kovra {
namespace {

struct Header {
  int reserved;
  IconKind kind;
  int count;
};

Header ReadHeader(ByteReader& reader) {
  // Braces evaluate their parts from left to right, so the fields are read in file order;
  // ReadEntry relies on the same.
  return {reader.U16(), IconKind{reader.U16()}, reader.U16()};
}

IconEntry ReadEntry(ByteReader& reader) {
  return {.size = {reader.U8(), reader.U8()},
          .colorCount = reader.U8(),
          .reserved = reader.U8(),
          .planes = reader.U16(),
          .bitCount = reader.U16(),
          .byteCount = reader.U32(),
          .offset = reader.U32()};
}

bool HasDirectoryOf(TStream& stream, IconKind kind) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream);
  // Demands at least one byte behind the first entry, so a file of 22 bytes fails.
  if (reader.Remaining() <= kIconHeaderSize + kIconEntrySize) return false;
  const Header header = ReadHeader(reader);
  if (header.reserved != 0 || header.kind != kind || header.count == 0) return false;
  if (reader.Remaining() < header.count * kIconEntrySize) return false;

  for (int i = 1; i <= header.count; ++i) {
    const IconEntry entry = ReadEntry(reader);
    // An image may not start before the end of its own entry: for the third one the least offset
    // is 6 + 3 * 16 = 54.
    const int entryEnd = kIconHeaderSize + i * kIconEntrySize;
    if (entry.reserved != 0 || entry.byteCount == 0 || entry.offset < entryEnd) return false;
  }
  return true;
}

}  // namespace

std::vector<IconEntry> ReadIconDirectory(ByteReader& reader) {
  std::vector<IconEntry> entries;
  for (int left = ReadHeader(reader).count; left > 0; --left) entries.push_back(ReadEntry(reader));
  return entries;
}

void WriteIconDirectory(ByteWriter& writer, std::span<const IconEntry> entries) {
  writer.U16(0).U16(static_cast<int>(IconKind::kIcon)).U16(std::ssize(entries));
  for (const IconEntry& entry : entries) {
    writer.U8(entry.size.width).U8(entry.size.height).U8(entry.colorCount).U8(entry.reserved);
    writer.U16(entry.planes).U16(entry.bitCount).U32(entry.byteCount).U32(entry.offset);
  }
}

bool DetectICO(TStream& stream) { return HasDirectoryOf(stream, IconKind::kIcon); }

bool DetectCUR(TStream& stream) { return HasDirectoryOf(stream, IconKind::kCursor); }

int ICOImageCount(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream);
  return reader.Remaining() >= kIconHeaderSize ? ReadHeader(reader).count : 0;
}

}  // namespace kovra
