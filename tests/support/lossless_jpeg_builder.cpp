/*
 * Encodes samples as a lossless JPEG with the tables, precision and restarts that a recipe asks
 * for. After the headers comes one scan, in which each sample's difference from its prediction is
 * written as a category code and extra bits. Those codes rely on the order in which WriteHeaders
 * lists a table's symbols, so the two must change together.
 */
#include "support/lossless_jpeg_builder.h"

#include <cstdlib>

#include "model/byte_writer.h"

namespace kovra {
namespace {

constexpr int kCategories = 17;

void WriteHeaders(const LosslessJpegRecipe& recipe, ByteWriter& out) {
  out.U16(0xFFD8).U16(0xFFC3).U16(8 + 3 * recipe.components).U8(recipe.precision);
  out.U16(recipe.size.height).U16(recipe.size.width).U8(recipe.components);
  for (int c = 0; c < recipe.components; ++c) out.U8(c).U8(0x11).U8(0);

  const int tables = static_cast<int>(recipe.tableIdentifiers.size());
  out.U16(0xFFC4).U16(2 + tables * (17 + kCategories));
  for (int n = 0; n < tables; ++n) {
    // All 17 codes are 5 bits long, so a code equals its symbol's position in the list. Rotating
    // the list by n makes the tables differ: in table 2, code 5 means category 3, which
    // BuildLosslessJpeg writes as (3 + 2) % 17.
    out.U8(recipe.tableIdentifiers[n]).Zeros(4).U8(kCategories).Zeros(11);
    for (int code = 0; code < kCategories; ++code) out.U8((code + kCategories - n) % kCategories);
  }

  out.U16(0xFFDD).U16(4).U16(recipe.restartInterval);
  out.U16(0xFFDA).U16(6 + 2 * recipe.components).U8(recipe.components);
  for (int c = 0; c < recipe.components; ++c) out.U8(c).U8(recipe.selectors[c] << 4);
  out.U8(1).U16(0);
}

}  // namespace

int DifferenceLength(int difference) {
  return static_cast<int>(std::bit_width(static_cast<unsigned>(std::abs(difference))));
}

uint32_t DifferenceBits(int difference) {
  // Negative values are shifted so that their top bit is 0: -5 has length 3 and becomes 010, while
  // 5 stays 101.
  return difference < 0 ? difference + (1 << DifferenceLength(difference)) - 1 : difference;
}

Bytes StuffedBytes(BitWriter& bits) {
  bits.AlignToByte();
  Bytes stuffed;
  for (const uint8_t byte : bits.TakeBytes()) {
    stuffed.push_back(byte);
    if (byte == 0xFF) stuffed.push_back(0);
  }
  return stuffed;
}

Bytes BuildLosslessJpeg(const LosslessJpegRecipe& recipe, std::span<const uint16_t> samples) {
  ByteWriter out(ByteOrder::kBig);
  WriteHeaders(recipe, out);

  BitWriter bits;
  const int interval = recipe.restartInterval;
  for (int pixel = 0; pixel < recipe.size.Area(); ++pixel) {
    const bool restarts = interval > 0 ? pixel % interval == 0 : pixel == 0;
    if (restarts && pixel > 0) {
      out.Append(StuffedBytes(bits)).U16(0xFFD0 + (pixel / interval - 1) % 8);
    }
    // The left neighbour, or the pixel above in the first column. For pixel 0 this is negative,
    // but that pixel restarts and so does not use it.
    const int neighbour = pixel - (pixel % recipe.size.width == 0 ? recipe.size.width : 1);
    for (int c = 0; c < recipe.components; ++c) {
      const int prediction =
          restarts ? 1 << (recipe.precision - 1) : samples[neighbour * recipe.components + c];
      // Differences wrap modulo 65536: 65535 against 0 gives -1. Only -32768 has length 16, so
      // that category needs no extra bits.
      const int difference =
          static_cast<int16_t>(samples[pixel * recipe.components + c] - prediction);
      const int length = DifferenceLength(difference);
      bits.Write((length + recipe.tablesUsed[c]) % kCategories, 5);
      if (length < 16) bits.Write(DifferenceBits(difference), length);
    }
  }
  return out.Append(StuffedBytes(bits)).U16(0xFFD9).Release();
}

}  // namespace kovra
