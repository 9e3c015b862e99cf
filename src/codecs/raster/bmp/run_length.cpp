/*
 * Packs rows of palette indexes into bitmap run-length data and unpacks them again. The encoder
 * handles one row at a time and keeps no state: it looks for runs, and gathers the pixels between
 * them as literals. The decoder does keep state, because a command may move several rows down;
 * each ReadRow call either spends a skipped row or decodes until the row ends, so calls must
 * follow file order with the same width.
 */
#include "codecs/raster/bmp/run_length.h"

#include <climits>

#include "model/bit_rows.h"
#include "model/pixel.h"

namespace kovra {
namespace {

// The data is pairs of a count and a value. After the count 0, the value is one of three commands
// or else a number of literal pixels.
constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;
// Literal counts of 0 to 2 would be read as the commands above.
constexpr size_t kMinLiterals = 3;
constexpr size_t kMaxCount = 255;

// Literals are padded to whole words.
size_t LiteralBytes(int64_t count, int bitCount) {
  return static_cast<size_t>(CalcRowLen(count, bitCount, 16));
}

void EncodeLiteralChunk(ByteWriter& dest, ConstByteSpan indexes, int bitCount) {
  // Holds 255 literals of 8 bits with their padding byte, which the initializer makes zero.
  std::array<uint8_t, kMaxCount + 1> packed{};
  PackSamples(packed, indexes, bitCount);
  const int64_t count = std::ssize(indexes);
  if (indexes.size() >= kMinLiterals) {
    dest.U8(kEscape).U8(count).Append(std::span(packed).first(LiteralBytes(count, bitCount)));
  } else if (bitCount == 4) {
    // Too few for a literal block, so they form a run of alternating halves: 3 and 7 become the
    // bytes 02 37.
    dest.U8(count).U8(packed[0]);
  } else {
    for (const uint8_t index : indexes) dest.U8(1).U8(index);
  }
}

void EncodeLiterals(ByteWriter& dest, ConstByteSpan indexes, int bitCount) {
  for (size_t at = 0; at < indexes.size(); at += kMaxCount) {
    EncodeLiteralChunk(dest, indexes.subspan(at, std::min(indexes.size() - at, kMaxCount)),
                       bitCount);
  }
}

}  // namespace

size_t BmpRunLengthDecoder::ReadRow(ByteSpan indexes) {
  std::fill(indexes.begin(), indexes.end(), 0);
  // Some encoders also code the row padding, so pixels past the width are dropped.
  const auto next = [&](size_t count) {
    // The column only advances by clipped lengths, so it never passes the width and the
    // subtraction cannot wrap.
    return indexes.subspan(column_, std::min(count, indexes.size() - column_));
  };
  while (rowsToSkip_ == 0) {
    // Later calls then start at column 0 and report no known pixels.
    if (data_.Remaining() < 2) return std::exchange(column_, 0);
    const uint8_t count = data_.U8();
    const uint8_t value = data_.U8();
    if (count != kEscape) {
      const ByteSpan run = next(count);
      RepeatValue(run, value);
      column_ += run.size();
    } else if (value == kEndOfLine) {
      column_ = 0;
      rowsToSkip_ = 1;
    } else if (value == kEndOfBitmap) {
      rowsToSkip_ = INT_MAX;
    } else if (value != kDelta) {
      // The full count goes along with the clipped span, so that literals past the width are still
      // consumed.
      column_ += CopyLiterals(next(value), value);
    } else if (data_.Remaining() >= 2) {
      // The column survives the skipped rows. A delta of 5 right and 2 down from column 10 ends
      // this row, leaves the next one at index 0, and resumes at column 15 in the one after.
      column_ += next(data_.U8()).size();
      rowsToSkip_ = data_.U8();
    }
  }
  --rowsToSkip_;
  return indexes.size();
}

void BmpRunLengthDecoder::RepeatValue(ByteSpan dest, uint8_t value) const {
  if (bitCount_ == 8) return std::fill(dest.begin(), dest.end(), value);
  // The halves alternate from the start of the run, not by column: 0x37 over five pixels gives 3,
  // 7, 3, 7, 3.
  for (size_t x = 0; x < dest.size(); ++x) dest[x] = x % 2 == 0 ? value >> 4 : value & 0x0F;
}

size_t BmpRunLengthDecoder::CopyLiterals(ByteSpan dest, int count) {
  const ConstByteSpan literals = data_.TakeUpTo(LiteralBytes(count, bitCount_));
  dest = dest.first(std::min(dest.size(), literals.size() * 8 / bitCount_));
  UnpackSamples(dest, literals, bitCount_);
  return dest.size();
}

// At 8 bits, the row 5 5 5 2 3 4 4 becomes 03 05, then 01 02 01 03 for the two single pixels, then
// 02 04 and the end mark 00 00.
void EncodeBMPRLERow(ByteWriter& dest, ConstByteSpan indexes, int bitCount) {
  size_t firstLiteral = 0;
  for (size_t x = 0; x < indexes.size();) {
    const size_t limit = std::min(indexes.size() - x, kMaxCount);
    size_t length = 1;
    while (length < limit && indexes[x + length] == indexes[x]) ++length;
    if (length > 1) {
      EncodeLiterals(dest, indexes.subspan(firstLiteral, x - firstLiteral), bitCount);
      dest.U8(static_cast<int>(length)).U8(bitCount == 4 ? indexes[x] * 0x11 : indexes[x]);
      firstLiteral = x + length;
    }
    x += length;
  }
  EncodeLiterals(dest, indexes.subspan(firstLiteral), bitCount);
  dest.U8(kEscape).U8(kEndOfLine);
}

void EndBMPRLEData(ByteWriter& dest) { dest.U8(kEscape).U8(kEndOfBitmap); }

}  // namespace kovra
