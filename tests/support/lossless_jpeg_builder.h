// Lossless JPEG images put together by hand, for what independent encoders do not write.
#pragma once

#include "model/bit_stream.h"
#include "platform/geometry.h"

namespace kovra {

// The number of bits that a difference takes, and those bits.
int DifferenceLength(int difference);
uint32_t DifferenceBits(int difference);

// Completes the last byte, and puts a zero after every 0xFF.
Bytes StuffedBytes(BitWriter& bits);

struct LosslessJpegRecipe {
  Size size;
  int components = 1;
  int precision = 12;
  int restartInterval = 0;

  // Table n gives category c the 5-bit code (c + n) % 17.
  std::vector<int> tableIdentifiers = {0};
  std::vector<int> selectors = {0, 0, 0};
  std::vector<int> tablesUsed = {0, 0, 0};
};

// Codes the samples with predictor 1.
Bytes BuildLosslessJpeg(const LosslessJpegRecipe& recipe, std::span<const uint16_t> samples);

}  // namespace kovra
