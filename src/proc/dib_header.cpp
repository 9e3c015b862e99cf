/*
 * Fills a header from the 40 bytes at the reader's position, in order.
 */
#include "proc/dib_header.h"

namespace kovra {

DibHeader DibHeader::Read(ByteReader& reader) {
  DibHeader header;
  header.headerSize = reader.U32();
  // Braces fix the order of the two reads: width, then height.
  header.size = {reader.I32(), reader.I32()};
  reader.Skip(2);  // Planes.
  header.bitCount = reader.U16();
  header.compression = reader.U32();
  header.imageSize = reader.U32();
  reader.Skip(8);  // Resolution.
  header.colorsUsed = reader.U32();
  reader.Skip(4);  // Important colours.
  return header;
}

}  // namespace kovra
