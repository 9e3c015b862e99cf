#include <cstdlib>

#include "model/bit_rows.h"
#include "support/fax_strips.h"
#include "support/posix/libtiff_rows.h"

namespace kovra {
namespace {

// Whether an end-of-line code, after any fill, stands at the position. Group 3 rows begin with
// one; libtiff looks for it through whatever else stands there, while we decode those bits.
bool AtEndOfLine(ConstByteSpan highBitFirst, int64_t position) {
  BitReader bits(highBitFirst);
  bits.SeekTo(position);
  int zeros = 0;
  while (!bits.AtEnd() && bits.Read(1) == 0) ++zeros;
  return zeros >= kFaxEndOfLine.length - 1 && !bits.RanOut();
}

// libtiff leaves b1 where it is while a row holds only passes, although the standards have it
// right of a0: after a pass onto an empty white run of the reference row, it takes that run's end.
bool HasEmptyWhiteRun(const FaxChanges& above, int width) {
  for (size_t i = 1; i + 1 < above.size() && above[i] < width; i += 2) {
    if (above[i] == above[i + 1]) return true;
  }
  return false;
}

}  // namespace
}  // namespace kovra

// The first byte chooses the coding, the fill order and whether fill aligns the end-of-line codes,
// the next two the width. The rest is a strip, which our decoder must read as libtiff does, as
// far as the codes are legal: libtiff reads them without a complaint, our decoder finds nothing
// damaged, the data does not run out, and libtiff's one departure from the standards cannot arise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  constexpr size_t kHead = 3;
  constexpr int kMostWidth = 4096;
  constexpr int kRows = 64;
  if (size < kHead) return 0;
  const FaxStrip strip{
      .coding = static_cast<FaxCoding>(data[0] % 4),
      .order = (data[0] & 4) != 0 ? FillOrder::kLowBitFirst : FillOrder::kHighBitFirst,
      .alignedEndOfLine = (data[0] & 8) != 0,
      .width = 1 + (data[1] | data[2] << 8) % kMostWidth,
      .height = kRows,
      .data = Bytes(data + kHead, data + size),
  };
  Bytes highBitFirst = strip.data;
  if (strip.order == FillOrder::kLowBitFirst) ReverseBitsInBytes(highBitFirst);
  const bool group3 =
      strip.coding == FaxCoding::kGroup3 || strip.coding == FaxCoding::kGroup3TwoDimensional;

  // libtiff looks a little beyond each modified Huffman row, and misreads the last one of the data
  // without a complaint unless another byte follows.
  FaxStrip padded = strip;
  if (strip.coding == FaxCoding::kModifiedHuffman) padded.data.push_back(0);
  const LibtiffRows theirs = ReadWithLibtiff(TiffOfFaxStrip(padded));
  FaxDecoder ours(strip.data, strip.width, strip.coding, strip.order, strip.alignedEndOfLine);
  Bytes row(theirs.rows.empty() ? 0 : theirs.rows[0].size());
  for (int y = 0; y < theirs.cleanRows; ++y) {
    if (group3 && !AtEndOfLine(highBitFirst, ours.Position())) break;
    if (HasEmptyWhiteRun(ours.Reference(), strip.width)) break;
    ours.DecodeRow(row);
    if (ours.RanOut() || ours.Damaged()) break;
    if (row != theirs.rows[y]) std::abort();
  }
  return 0;
}
