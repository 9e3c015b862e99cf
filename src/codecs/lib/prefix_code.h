// Huffman codes decoded by table, and the signed differences that predictive coders store.
#pragma once

#include <array>

#include "model/bit_stream.h"

namespace kovra {

class PrefixCode {
 public:
  static constexpr int kLengthCounts = 16;

  struct Word {
    uint32_t start = 0;  // The code in the highest bits.
    int length = 0;
    int symbol = 0;

    // Where the next code can start.
    uint64_t End() const { return start + (kCodeSpace >> length); }
  };

  // Raises EBadData when there is no word. A word that begins with another one is dropped.
  explicit PrefixCode(std::vector<Word> words);

  // As JPEG stores a table: how many codes each length from 1 to 16 has, then their symbols.
  static PrefixCode FromCounts(ConstByteSpan table);

  // Whether every run of bits begins with a code.
  bool IsComplete() const { return complete_; }

  // Bits that match no code count as the nearest code below them.
  int Decode(BitReader& bits) const {
    const uint32_t ahead = bits.Peek(32);
    Entry entry = shortCodes_[ahead >> (32 - kLookupBits)];
    if (entry.length == 0) [[unlikely]]
      entry = FindLongCode(ahead);
    bits.Drop(entry.length);
    return entry.symbol;
  }

  static constexpr uint64_t kCodeSpace = uint64_t{1} << 32;

 private:
  static constexpr int kLookupBits = 10;

  struct Entry {
    int16_t symbol = 0;
    uint8_t length = 0;
  };

  Entry FindLongCode(uint32_t ahead) const;

  std::vector<Word> words_;
  std::array<Entry, 1 << kLookupBits> shortCodes_{};
  bool complete_ = true;
};

// A value of up to 16 bits whose highest bit is clear stands for a negative difference.
constexpr int SignedDifference(uint32_t bits, int length) {
  const int value = static_cast<int>(bits);
  const int largest = (1 << length) - 1;
  return value - (value <= largest >> 1 ? largest : 0);
}

inline int ReadDifference(BitReader& bits, int length) {
  return SignedDifference(bits.Read(length), length);
}

}  // namespace kovra
