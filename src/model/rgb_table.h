// Colour tables that a file stores as red, green and blue bytes.
#pragma once

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/pixel.h"

namespace kovra {

inline std::vector<TRGBPixel> ReadRgbTable(ByteReader& reader, size_t count) {
  std::vector<TRGBPixel> colors(count);
  const ByteSpan bytes = BytesOf(std::span(colors));
  CopySwapRedBlue(bytes, reader.Take(std::ssize(bytes)));
  return colors;
}

// Black fills the table up to `count` entries.
inline void WriteRgbTable(ByteWriter& writer, std::span<const TRGBPixel> colors, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const TRGBPixel color = i < colors.size() ? colors[i] : kBlack;
    writer.U8(color.Red).U8(color.Green).U8(color.Blue);
  }
}

}  // namespace kovra
