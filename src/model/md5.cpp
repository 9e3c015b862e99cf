/*
 * Computes the MD5 digest of a block of memory, as 16 bytes or as text. Md5 feeds the whole
 * 64-byte blocks to AddBlock straight from the input, then one or two more from a local buffer
 * with the rest and the padding. The four state words carry the result from block to block, so the
 * blocks must be added in order.
 */
#include "model/md5.h"

#include <bit>

namespace kovra {
namespace {

constexpr int kBlockSize = 64;

// The shifts of each round's four steps, and the integer parts of 2^32 x |sin(i + 1)|.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

void AddBlock(std::array<uint32_t, 4>& state, const uint8_t* block) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) {
    // Builds little-endian words whatever the byte order of the machine. The cast keeps the top
    // byte from being shifted into the sign of an int.
    words[i] = block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 |
               static_cast<uint32_t>(block[4 * i + 3]) << 24;
  }
  // Works on copies, because the old state is added to the result at the end.
  auto [a, b, c, d] = state;
  for (int i = 0; i < kBlockSize; ++i) {
    const int round = i / 16;
    uint32_t mixed = 0;
    int word = 0;
    switch (round) {
      case 0: mixed = (b & c) | (~b & d), word = i; break;
      // Each round visits all 16 words in an order of its own: this one starts with 1, 6, 11, 0.
      case 1: mixed = (d & b) | (~d & c), word = (5 * i + 1) % 16; break;
      case 2: mixed = b ^ c ^ d, word = (3 * i + 5) % 16; break;
      default: mixed = c ^ (b | ~d), word = 7 * i % 16; break;
    }
    const uint32_t sum = a + mixed + kSines[i] + words[word];
    a = d;
    d = c;
    c = b;
    // b still holds its old value here, which c has just received.
    b += std::rotl(sum, kShifts[round][i % 4]);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

std::array<uint8_t, 16> Md5(ConstByteSpan data) {
  std::array<uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const size_t whole = data.size() / kBlockSize * kBlockSize;
  for (size_t at = 0; at < whole; at += kBlockSize) AddBlock(state, data.data() + at);

  // The rest, a one bit, zeros, and the length in bits, to whole blocks.
  uint8_t tail[2 * kBlockSize] = {};
  const size_t rest = data.size() - whole;
  std::copy(data.begin() + static_cast<ptrdiff_t>(whole), data.end(), tail);
  tail[rest] = 0x80;
  // The one bit takes a byte and the length eight, so a rest of 55 bytes still fits into one block
  // and 56 needs two. Empty input gives one block of padding.
  const size_t tailSize = rest + 1 + 8 <= kBlockSize ? kBlockSize : 2 * kBlockSize;
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  // The length is stored with its lowest byte first, like the words.
  for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  for (size_t at = 0; at < tailSize; at += kBlockSize) AddBlock(state, tail + at);

  std::array<uint8_t, 16> digest{};
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
  return digest;
}

// Gives 32 upper-case digits, the high half of each byte first.
std::string Md5Text(ConstByteSpan data) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (const uint8_t byte : Md5(data)) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace kovra
