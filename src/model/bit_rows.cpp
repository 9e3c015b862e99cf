/*
 * Fills, copies, inverts, packs and unpacks bits in byte rows. Filling and copying work on a run
 * of bits: BitRun finds the bytes it touches, a lambda overwrites them whole, and the saved edge
 * bytes give back the bits outside the run. Samples of 1, 2 or 4 bits are unpacked through
 * compile-time tables; widths that straddle bytes use a sliding window, as packing does.
 */
#include "model/bit_rows.h"

#include <algorithm>

namespace kovra {
namespace {

// The bytes that a run of bits touches, and its share of the first and the last of them.
struct BitRun {
  // The run must not be empty, since `end - 1` is its last bit. A run from 3 to 10 gives first 0,
  // last 1, head 0x1F and tail 0xC0.
  BitRun(int begin, int64_t end)
      : first(static_cast<size_t>(begin >> 3)),
        last(static_cast<size_t>((end - 1) >> 3)),
        head(static_cast<uint8_t>(0xFF >> (begin & 7))),
        tail(static_cast<uint8_t>(0xFF80 >> ((end - 1) & 7))) {}

  // Lets `write` replace those bytes whole, then puts back the bits around the run.
  template <class Write>
  void Replace(ByteSpan row, Write write) const {
    const uint8_t before = row[first];
    const uint8_t after = row[last];
    write(row.subspan(first, last - first + 1));
    row[first] = static_cast<uint8_t>((row[first] & head) | (before & ~head));
    // For a run inside one byte this keeps what the line before restored, because `tail` also
    // covers the bits to the left of the run.
    row[last] = static_cast<uint8_t>((row[last] & tail) | (after & ~tail));
  }

  size_t first;
  size_t last;
  uint8_t head;
  uint8_t tail;
};

template <int kBits>
void Unpack(ByteSpan dest, const uint8_t* source) {
  constexpr size_t kPerByte = 8 / kBits;
  static constexpr auto kSpread = [] {
    std::array<std::array<uint8_t, kPerByte>, 256> table{};
    for (size_t byte = 0; byte < 256; ++byte) {
      for (size_t i = 0; i < kPerByte; ++i) {
        // The cast drops the samples further left: with 2 bits and i = 1, 0xB4 becomes 0xD0, whose
        // top two bits give 3.
        table[byte][i] = static_cast<uint8_t>(byte << i * kBits) >> (8 - kBits);
      }
    }
    return table;
  }();

  const size_t whole = dest.size() / kPerByte;
  for (size_t i = 0; i < whole; ++i) {
    std::memcpy(dest.data() + i * kPerByte, kSpread[source[i]].data(), kPerByte);
  }
  if (dest.size() % kPerByte != 0)
    CopyBytes(dest.subspan(whole * kPerByte), kSpread[source[whole]]);
}

void UnpackAcrossBytes(ByteSpan dest, const uint8_t* source, int bits) {
  unsigned window = 0;
  int held = 0;
  for (uint8_t& sample : dest) {
    if (held < bits) {
      window = window << 8 | *source++;
      held += 8;
    }
    held -= bits;
    sample = static_cast<uint8_t>(window >> held & ((1u << bits) - 1));
  }
}

}  // namespace

void FillRowBits(ByteSpan row, int begin, int end, bool value) {
  if (begin >= end) return;
  BitRun(begin, end).Replace(row, [&](ByteSpan bytes) {
    std::memset(bytes.data(), value ? 0xFF : 0, bytes.size());
  });
}

void CopyRowBits(ByteSpan dest, ConstByteSpan source, int destBitOffset, int sourceBitOffset,
                 int bitCount) {
  if (bitCount < 1 || destBitOffset < 0 || sourceBitOffset < 0) return;
  const auto byteAt = [&](ptrdiff_t i) { return i >= 0 && i < std::ssize(source) ? source[i] : 0; };

  // The source bit that lands on the first bit of the first byte may lie before the row.
  const int start = sourceBitOffset - (destBitOffset & 7);
  // With destBitOffset 5 and sourceBitOffset 2, start is -3, shift 5 and the first source byte -1,
  // which reads as 0. The first result is then source[0] >> 3, which puts source bit 2 on bit 5.
  const int shift = start & 7;
  BitRun(destBitOffset, int64_t{destBitOffset} + bitCount).Replace(dest, [&](ByteSpan bytes) {
    ptrdiff_t from = start >> 3;
    if (shift == 0 && from >= 0 && from + std::ssize(bytes) <= std::ssize(source)) {
      CopyBytes(bytes, source.subspan(from));
      return;
    }
    for (uint8_t& byte : bytes) {
      byte = static_cast<uint8_t>((byteAt(from) << 8 | byteAt(from + 1)) >> (8 - shift));
      ++from;
    }
  });
}

void UnpackSamples(ByteSpan dest, ConstByteSpan source, int bits) {
  // Keeps the raw reads below inside `source`: 5 bytes at 3 bits hold 13 whole samples, and `dest`
  // beyond them stays untouched.
  dest = dest.first(static_cast<size_t>(
      std::min<int64_t>(std::ssize(dest), int64_t{8} * std::ssize(source) / bits)));
  switch (bits) {
    case 1: Unpack<1>(dest, source.data()); break;
    case 2: Unpack<2>(dest, source.data()); break;
    case 4: Unpack<4>(dest, source.data()); break;
    case 8: CopyBytes(dest, source); break;
    default: UnpackAcrossBytes(dest, source.data(), bits);
  }
}

void PackSamples(ByteSpan dest, ConstByteSpan source, int bits) {
  uint8_t* out = dest.data();
  unsigned window = 0;
  int held = 0;
  for (const uint8_t sample : source) {
    window = window << bits | (sample & ((1u << bits) - 1));
    held += bits;
    if (held >= 8) {
      held -= 8;
      *out++ = static_cast<uint8_t>(window >> held);
    }
  }
  // Bits left over go to the top of a last byte, so `dest` needs the packed length rounded up.
  if (held > 0) *out = static_cast<uint8_t>(window << (8 - held));
}

void InvertBytes(ByteSpan bytes) {
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
}

}  // namespace kovra
