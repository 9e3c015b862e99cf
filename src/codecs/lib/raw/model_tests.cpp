#include "codecs/lib/raw/model_tests.h"

namespace kovra::raw {

// The D100 calls its plain files compressed too. They have a zero after every fifteen bytes.
bool RawNikonIsCompressed(RawFile& file, const Camera& camera) {
  if (camera.compression != kCompressionNikon) return false;
  if (camera.model != "D100") return true;
  for (int at = 15; at < 256; at += 16) {
    if (file.U8(camera.dataOffset + at) != 0) return true;
  }
  return false;
}

// The E990 fills the gap between its fields with plain bit patterns.
bool RawNikonE990Test(RawFile& file) {
  const ConstByteSpan gap = file.Range(2383920, 2000);
  return std::ranges::any_of(std::array<uint8_t, 4>{0x00, 0x55, 0xAA, 0xFF},
                             [&](uint8_t filler) { return std::ranges::count(gap, filler) > 400; });
}

// The E2100 has samples of 10 bits, and sets the two bits below each.
bool RawNikonE2100Test(RawFile& file) {
  constexpr size_t kGroupSize = 12;
  constexpr size_t kTested = 1024 * kGroupSize;
  const ConstByteSpan bytes = file.Range(0, kTested);
  if (bytes.size() < kTested) return false;
  for (size_t at = 0; at < kTested; at += kGroupSize) {
    const uint8_t* b = &bytes[at];
    if (((b[2] & b[4] & b[7] & b[9]) >> 4 & b[1] & b[6] & b[8] & b[11] & 3) != 3) return false;
  }
  return true;
}

bool RawMinoltaZ2Test(RawFile& file) {
  return std::ranges::any_of(file.Range(file.Size() - kZ2FieldGap, kZ2FieldGap),
                             [](uint8_t byte) { return byte != 0; });
}

// Coded samples have a zero after every 0xFF, which low bits have only by chance.
bool RawCanonHasLowBits(RawFile& file) {
  const ConstByteSpan bytes = file.Range(kCanonCodeStart, 16384 - kCanonCodeStart);
  bool stuffed = false;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != 0xFF) continue;
    if (bytes[i + 1] != 0) return true;
    stuffed = true;
  }
  return !stuffed;
}

}  // namespace kovra::raw
