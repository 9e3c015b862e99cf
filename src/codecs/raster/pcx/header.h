// The header of a PaintBrush image, and the marks in the data behind it.
#pragma once

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/pixel.h"

namespace kovra {

inline constexpr int kPcxHeaderSize = 128;
inline constexpr uint8_t kPcxManufacturer = 10;
inline constexpr uint8_t kLastPcxVersion = 5;

// A byte from this value on counts the repeats of the next one.
inline constexpr int kPcxRun = 0xC0;
inline constexpr int kPcxLongestRun = 63;

// The header has room for few colours; more of them follow the pixels, behind a mark.
inline constexpr size_t kPcxHeaderColors = 16;
inline constexpr size_t kPcxTrailingColors = 256;
inline constexpr uint8_t kPcxPaletteMark = 12;

struct PcxHeader {
  int Depth() const { return bits * planes; }
  bool HasTrailingPalette() const { return planes == 1 && bits == 8; }
  size_t UsedLineLen() const { return static_cast<size_t>(CalcRowLen(size.width, bits, 8)); }

  int version = kLastPcxVersion;
  bool runLength = true;
  int bits = 8;  // Of one plane.
  int planes = 1;
  Size size;
  Point dpi;
  std::vector<TRGBPixel> colors;
  size_t lineLen = 0;  // Of one plane, with its padding.
};

PcxHeader ReadPcxHeader(ByteReader& reader);
void WritePcxHeader(ByteWriter& writer, const PcxHeader& header);

}  // namespace kovra
