// The bilevel codings of ITU-T T.4 and T.6, row by row. In every row a set bit is white, as in
// kv1g.
#pragma once

#include <vector>

#include "codecs/raster/fax/codes.h"
#include "model/bit_stream.h"
#include "platform/stream.h"

namespace kovra {

enum class FaxCoding : uint8_t {
  kModifiedHuffman,  // Runs alone, each row starting on a byte.
  kGroup3,           // One-dimensional, each row after an end-of-line code.
  kGroup3TwoDimensional,
  kGroup4,
};

// Which bit of a coded byte comes first.
enum class FillOrder : uint8_t { kHighBitFirst = 1, kLowBitFirst = 2 };

// The columns at which a row changes colour, starting from white. A run of no pixels gives two
// equal columns, which the next row's codes count as two changes.
using FaxChanges = std::vector<int>;

// So many changes at the row's width close a list, so that no search needs a bound.
inline constexpr size_t kFaxClosingChanges = 3;

// The first change right of `position` that leaves the given colour. The last result is the hint.
inline size_t FindChangeAbove(const FaxChanges& above, size_t hint, int position, bool black) {
  if ((hint % 2 != 0) != black) hint = hint > 0 ? hint - 1 : 1;
  while (above[hint] <= position) hint += 2;
  return hint;
}

// Decodes one strip. It never fails: damaged data gives a damaged picture, and missing data white.
class FaxDecoder {
 public:
  // Group 3 always accepts zeros of fill before an end-of-line code; Group 4 does when asked.
  FaxDecoder(ConstByteSpan data, int width, FaxCoding coding,
             FillOrder fillOrder = FillOrder::kHighBitFirst, bool acceptFill = false);
  FaxDecoder(const FaxDecoder&) = delete;
  FaxDecoder& operator=(const FaxDecoder&) = delete;

  // Writes the first (width + 7) / 8 bytes of `dest`.
  void DecodeRow(ByteSpan dest);

  // Where the next row starts, in bits from the start of the data, and whether the data ended
  // before one of the rows decoded so far was complete, which then is guessed in part.
  int64_t Position() const { return bits_.Position(); }
  bool RanOut() const { return cutShort_ || bits_.RanOut(); }

  // The changes of the row decoded last, and the closing ones, to which the next row refers.
  const FaxChanges& Reference() const { return reference_; }

  // Whether any code so far was one that legal data does not hold, such as a run beyond the
  // width. Decoders differ in what they make of those.
  bool Damaged() const { return damaged_; }

 private:
  void DecodeFaxRowMH();
  void DecodeFaxRow1D();
  void SkipEmptyRunsBeforeEndOfLine(bool black);
  void DecodeFaxRow2D();
  bool EndsAtOddCode(int& position, int64_t rowStart);
  int DecodeHorizontal(int position);
  int DecodeUncompressed(int position);
  int ReadRun(bool black);

  bool Black() const { return current_.size() % 2 != 0; }
  int Advance(int position, int count);
  void ChangeAt(int position);
  void SetColorAt(int position, bool black);

  int width_;
  FaxCoding coding_;
  bool acceptFill_;
  Bytes reversed_;
  BitReader bits_;
  FaxChanges reference_;
  FaxChanges current_;
  bool damaged_ = false;
  bool cutShort_ = false;
};

// Encodes one strip or image. A short write raises EWriteError.
class FaxEncoder {
 public:
  FaxEncoder(TStream& dest, int width, FaxCoding coding,
             FillOrder fillOrder = FillOrder::kHighBitFirst);

  void EncodeRow(ConstByteSpan row);

  // Writes the closing codes and whatever is still held back.
  void Finish();

 private:
  void EncodeFaxRowMH();
  void EncodeFaxRow1D();
  void EncodeFaxRowG3();
  void EncodeFaxRowG4();
  void Put(FaxCode code) { bits_.Write(code.bits, code.length); }
  void PutRuns();
  void PutRun(int run, bool black);
  void Flush();

  TStream& dest_;
  int width_;
  FaxCoding coding_;
  FillOrder fillOrder_;
  bool firstRow_ = true;
  BitWriter bits_;
  FaxChanges reference_;
  FaxChanges current_;
};

}  // namespace kovra
