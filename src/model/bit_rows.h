// Rows of one bit per pixel, the leftmost pixel in the most significant bit.
#pragma once

#include <array>

#include "platform/bytes.h"

namespace kovra {

inline constexpr std::array<uint8_t, 8> BitMaskTable = {128, 64, 32, 16, 8, 4, 2, 1};

inline constexpr std::array<uint8_t, 256> BitReverseTable = [] {
  std::array<uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    for (int bit = 0; bit < 8; ++bit) {
      if (value >> bit & 1) table[value] |= BitMaskTable[bit];
    }
  }
  return table;
}();

inline bool GetRowBit(const uint8_t* row, int x) { return (row[x >> 3] & 0x80 >> (x & 7)) != 0; }

inline void SetRowBit(uint8_t* row, int x, bool value) {
  const int mask = 0x80 >> (x & 7);
  row[x >> 3] = static_cast<uint8_t>(value ? row[x >> 3] | mask : row[x >> 3] & ~mask);
}

constexpr void ReverseBitsInByte(uint8_t& value) { value = BitReverseTable[value]; }

constexpr void ReverseBitsInBytes(ByteSpan bytes) {
  for (uint8_t& byte : bytes) ReverseBitsInByte(byte);
}

constexpr void ReverseBitsInDWord(uint32_t& value) {
  uint32_t reversed = 0;
  for (int i = 0; i < 4; ++i, value >>= 8) reversed = reversed << 8 | BitReverseTable[value & 0xFF];
  value = reversed;
}

// Sets or clears the bits from `begin` up to, but not including, `end`.
void FillRowBits(ByteSpan row, int begin, int end, bool value);

// Copies a run of bits and keeps the others of `dest`. Bits past the end of `source` count as 0.
void CopyRowBits(ByteSpan dest, ConstByteSpan source, int destBitOffset, int sourceBitOffset,
                 int bitCount);

// Packs isSet(x) for x in 0..width - 1; the rest of the last byte is cleared.
template <class Predicate>
void PackRowBits(ByteSpan row, int width, Predicate isSet) {
  uint8_t* out = row.data();
  for (int x = 0; x < width; x += 8) {
    const int count = width - x < 8 ? width - x : 8;
    int bits = 0;
    for (int i = 0; i < count; ++i) bits = bits << 1 | (isSet(x + i) ? 1 : 0);
    *out++ = static_cast<uint8_t>(bits << (8 - count));
  }
}

// Spreads samples of 1 to 8 bits, the first in the high bits, to one per byte of `dest`.
void UnpackSamples(ByteSpan dest, ConstByteSpan source, int bits);

// The reverse: packs the low bits of every byte of `source`.
void PackSamples(ByteSpan dest, ConstByteSpan source, int bits);

void InvertBytes(ByteSpan bytes);

}  // namespace kovra
