/*
 * Converts between the fixed header of a PaintBrush image and a PcxHeader. Both functions go
 * through the fields in file order, so a change to one has to be matched in the other.
 */
#include "codecs/raster/pcx/header.h"

#include "model/rgb_table.h"
#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {

PcxHeader ReadPcxHeader(ByteReader& reader) {
  // Taking the whole header at once leaves the reader at the pixels, however few fields are read.
  ByteReader fields(reader.Take(kPcxHeaderSize));
  Require(fields.U8() == kPcxManufacturer, "Not a PCX file");
  PcxHeader header;
  header.version = fields.U8();
  const uint8_t encoding = fields.U8();
  header.runLength = encoding == 1;
  header.bits = fields.U8();
  Require(encoding <= 1 && header.bits <= 8, "Invalid PCX header");

  const Point first = {fields.U16(), fields.U16()};
  const Point last = {fields.U16(), fields.U16()};
  // Both corners belong to the picture, so columns 0 to 639 make a width of 640.
  header.size = CheckedSize(last.x - first.x + 1, last.y - first.y + 1);
  header.dpi = {fields.U16(), fields.U16()};
  header.colors = ReadRgbTable(fields, kPcxHeaderColors);
  fields.U8();  // Reserved
  header.planes = fields.U8();
  header.lineLen = fields.U16();
  return header;
}

void WritePcxHeader(ByteWriter& writer, const PcxHeader& header) {
  writer.U8(kPcxManufacturer).U8(header.version).U8(header.runLength ? 1 : 0).U8(header.bits);
  writer.U16(0).U16(0).U16(header.size.width - 1).U16(header.size.height - 1);
  writer.U16(header.dpi.x).U16(header.dpi.y);
  WriteRgbTable(writer, header.colors, kPcxHeaderColors);
  const bool hasPalette = header.planes == 1;
  writer.U8(0).U8(header.planes).U16(static_cast<int64_t>(header.lineLen)).U16(hasPalette ? 1 : 0);
  writer.PadTo(kPcxHeaderSize);
}

}  // namespace kovra
