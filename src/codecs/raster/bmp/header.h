// The header and colour table of a device-independent bitmap, in a bitmap file or inside an icon.
#pragma once

#include <vector>

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/pixel.h"

namespace kovra {

inline constexpr std::string_view kBmpSignature = "BM";

inline constexpr uint32_t kBmpCoreHeaderSize = 12;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBmpOs2HeaderSize = 64;

enum class BmpCoding : uint32_t { kNone, kRle8, kRle4, kBitFields, kJpeg, kPng, kAlphaBitFields };

// The bits of a 16- or 32-bit pixel that hold each channel.
struct BmpMasks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
};

struct BmpHeader {
  bool IsCore() const { return headerSize == kBmpCoreHeaderSize; }
  bool IsRunLength() const { return coding == BmpCoding::kRle8 || coding == BmpCoding::kRle4; }
  int64_t RowLen() const { return CalcRowLen(size.width, bitCount); }
  bool HasLighterFirst() const { return kovra::HasLighterFirst(colors); }

  uint32_t headerSize = kBmpInfoHeaderSize;
  Size size;
  bool topDown = false;
  int bitCount = 0;
  BmpCoding coding = BmpCoding::kNone;
  uint32_t imageSize = 0;
  int pixelsPerMetreX = 0;
  int pixelsPerMetreY = 0;
  uint32_t importantColors = 0;
  BmpMasks masks;  // The file's own, or else the usual ones for its depth.
  std::vector<TRGBPixel> colors;
  int64_t colorTableSize = 0;  // The bytes that were read for them.
};

// Reads up to the end of the colour table, and checks nothing that only the pixels depend on.
BmpHeader ReadBmpHeader(ByteReader& reader);

// Reads a colour table of this many entries into the header.
void ReadBmpColors(ByteReader& reader, BmpHeader& header, size_t count);

// For bottom-up rows without masks.
void WriteBmpHeader(ByteWriter& writer, const BmpHeader& header);

}  // namespace kovra
