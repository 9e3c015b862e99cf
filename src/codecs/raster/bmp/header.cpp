/*
 * Parses and writes the header and colour table of a bitmap, in the 12-byte core form or a longer
 * one. Reading only moves forward: the size field picks the form, its fields follow, then any
 * masks stored after them, and last the colours, so each step must leave the reader where the next
 * begins. Depths, sizes and codings that cannot be decoded mostly pass through here, for the pixel
 * code to judge.
 */
#include "codecs/raster/bmp/header.h"

#include <climits>

#include "platform/exceptions.h"

namespace kovra {
namespace {

constexpr int kPlanes = 1;
constexpr uint32_t kMaxColors = 256;
constexpr uint32_t kSizeFieldSize = 4;
constexpr uint32_t kHeaderSizeWithMasks = 52;

constexpr BmpMasks kMasks555 = {0x7C00, 0x03E0, 0x001F};
constexpr BmpMasks kMasks888 = {0xFF0000, 0x00FF00, 0x0000FF};
constexpr uint32_t kFourthByte = 0xFF000000;

uint32_t FullColorCount(int bitCount) { return bitCount <= 8 ? 1u << bitCount : 0; }

BmpMasks ReadMasks(ByteReader& reader, bool withAlpha) {
  // The braces fix the order of the reads from left to right, which function arguments would not.
  return {reader.U32(), reader.U32(), reader.U32(), withAlpha ? reader.U32() : 0};
}

// Both return the number of colours in the table.
uint32_t ReadCoreFields(ByteReader& reader, BmpHeader& header) {
  header.size = {reader.U16(), reader.U16()};
  reader.U16();  // Planes
  header.bitCount = reader.U16();
  return FullColorCount(header.bitCount);
}

uint32_t ReadInfoFields(ByteReader& reader, BmpHeader& header) {
  // OS/2 lets a header stop after any field; the others are then zero.
  std::array<uint8_t, kBmpOs2HeaderSize - kSizeFieldSize> known{};
  // A header longer than 64 bytes is skipped to its end, since masks or colours start there. The
  // caller has ruled out sizes below 12, so the subtraction cannot wrap.
  const uint32_t knownSize = std::min(header.headerSize, kBmpOs2HeaderSize);
  CopyBytes(known, reader.Take(knownSize - kSizeFieldSize));
  reader.Skip(header.headerSize - knownSize);

  ByteReader fields(known);
  const int width = fields.I32();
  const int height = fields.I32();
  // INT_MIN has no positive counterpart, so it could not be negated below.
  Require(width >= 0 && height != INT_MIN, "Invalid bitmap size");
  header.size = {width, height < 0 ? -height : height};
  header.topDown = height < 0;
  fields.U16();  // Planes
  header.bitCount = fields.U16();
  header.coding = BmpCoding{fields.U32()};
  header.imageSize = fields.U32();
  header.pixelsPerMetreX = fields.I32();
  header.pixelsPerMetreY = fields.I32();
  const uint32_t colorCount = fields.U32();
  header.importantColors = fields.U32();

  if (header.coding == BmpCoding::kBitFields || header.coding == BmpCoding::kAlphaBitFields) {
    // A 52-byte header ends after the blue mask; its alpha mask then comes from the zeros of the
    // array.
    header.masks = header.headerSize >= kHeaderSizeWithMasks
                       ? ReadMasks(fields, true)
                       : ReadMasks(reader, header.coding == BmpCoding::kAlphaBitFields);
  }
  // Counts outside 1 to 256 give way to the full table: 256 colours for 8 bits, none for 24.
  return colorCount > 0 && colorCount <= kMaxColors ? colorCount : FullColorCount(header.bitCount);
}

void CompleteMasks(BmpMasks& masks, int bitCount) {
  const auto colorBits = [&] { return masks.red | masks.green | masks.blue; };
  if (colorBits() == 0) masks = bitCount == 16 ? kMasks555 : kMasks888;
  // The colour bits are gathered again here, after the defaults are in place. Masks that already
  // use the top byte leave no room for alpha, and it stays 0.
  if (bitCount == 32 && masks.alpha == 0 && (colorBits() & kFourthByte) == 0)
    masks.alpha = kFourthByte;
}

}  // namespace

BmpHeader ReadBmpHeader(ByteReader& reader) {
  BmpHeader header;
  header.headerSize = reader.U32();
  Require(header.headerSize >= kBmpCoreHeaderSize, "Invalid bitmap header");
  const uint32_t colorCount =
      header.IsCore() ? ReadCoreFields(reader, header) : ReadInfoFields(reader, header);
  CompleteMasks(header.masks, header.bitCount);
  ReadBmpColors(reader, header, colorCount);
  return header;
}

void ReadBmpColors(ByteReader& reader, BmpHeader& header, size_t count) {
  const int64_t start = reader.Position();
  header.colors.assign(count, kBlack);
  // A small file may store only the colours that it uses, and end before a full table would.
  for (TRGBPixel& color : header.colors) {
    CopyBytes(BytesOf(std::span(&color, 1)), reader.TakeUpTo(header.IsCore() ? 3 : 4));
  }
  header.colorTableSize = reader.Position() - start;
}

void WriteBmpHeader(ByteWriter& writer, const BmpHeader& header) {
  writer.U32(header.headerSize);
  if (header.IsCore()) {
    writer.U16(header.size.width).U16(header.size.height).U16(kPlanes).U16(header.bitCount);
  } else {
    writer.U32(header.size.width).U32(header.size.height).U16(kPlanes).U16(header.bitCount);
    writer.U32(static_cast<uint32_t>(header.coding)).U32(header.imageSize);
    writer.U32(header.pixelsPerMetreX).U32(header.pixelsPerMetreY);
    writer.U32(std::ssize(header.colors)).U32(header.importantColors);
    // A 64-byte header gets 24 zeros after its first 40 bytes.
    writer.Zeros(header.headerSize - kBmpInfoHeaderSize);
  }
  for (const TRGBPixel color : header.colors) {
    writer.U8(color.Blue).U8(color.Green).U8(color.Red).Zeros(header.IsCore() ? 0 : 1);
  }
}

}  // namespace kovra
