/*
 * Packed bits become 16-bit samples in RowUnpacker, and Store then cuts off the margins and puts
 * the rest into the image. Store also sums what lies beside the picture, so
 * TakeBlackFromMaskedColumns must wait until the rows are stored. ToneCurve is a lookup table,
 * complete once constructed, and building it can also set the image's maximum.
 */
#include "codecs/lib/raw/loader_context.h"

#include <numeric>

#include "codecs/raster/tiff/tags.h"
#include "model/bit_stream.h"
#include "platform/text.h"

namespace kovra::raw {
namespace {

constexpr int64_t kKodakDirectory = 12;
constexpr uint16_t kTagKodakCurve = 0x090D;

int64_t SumOf(Samples samples) {
  return std::accumulate(samples.begin(), samples.end(), int64_t{});
}

}  // namespace

// With a left margin of 4 and a picture 100 wide, a run of 110 from raw column 0 gives first = 4
// and end = 104, so 100 samples are stored and 10 count as masked. Rows above or below the picture
// return early and add nothing to the sums.
Samples TRawContext::Store(int rawRow, Samples samples, int rawColumn) {
  const int row = rawRow - camera.margin.y;
  if (row < 0 || row >= camera.size.height) return {};

  const int column = rawColumn - camera.margin.x;
  const int count = static_cast<int>(samples.size());
  const int first = std::clamp(-column, 0, count);
  // The lower bound of first leaves an empty run, not a negative length, when all samples lie to
  // one side.
  const int end = std::clamp(camera.size.width - column, first, count);
  const Samples inside = samples.subspan(first, end - first);
  image.PutRun(row, column + first, inside);

  maskedSum += SumOf(samples.first(first)) + SumOf(samples.subspan(end));
  maskedCount += count - std::ssize(inside);
  return inside;
}

void TRawContext::TakeBlackFromMaskedColumns() {
  if (maskedCount > 0) image.black = static_cast<int>(maskedSum / maskedCount);
}

ConstByteSpan TRawContext::CodedData(int64_t offset) {
  constexpr int kMostBytesPerPixel = 12;
  constexpr int kRoomForHeaders = 1 << 16;
  const int64_t pixels = std::max(camera.rawSize.Area(), camera.size.Area());
  return file.Range(offset, kMostBytesPerPixel * pixels + kRoomForHeaders);
}

// An unfinished group of ten has no spare byte: 25 samples of 10 bits take 250 + 16 bits.
int64_t RowUnpacker::BitsOf(int count) const {
  return int64_t{count} * packing_.bits + (packing_.byteAfterTen ? count / 10 * 8 : 0);
}

std::span<uint16_t> RowUnpacker::AtBit(int64_t position, int count) {
  const Packing packing = packing_;
  const int64_t wordBits = 8 * packing.wordBytes;
  const int64_t words = (position % 8 + BitsOf(count) + wordBits - 1) / wordBits;
  ConstByteSpan bytes = file_.Range(position / 8, words * packing.wordBytes);
  if (packing.wordBytes > 1) {
    // A partial last word is dropped, as the swap below would read past its end.
    reordered_.resize(bytes.size() - bytes.size() % packing.wordBytes);
    for (size_t i = 0; i < reordered_.size(); ++i) {
      // The XOR reverses the bytes of a word, so pairs are read as 1, 0, 3, 2. It needs a word
      // size that is a power of two.
      reordered_[i] = bytes[i ^ (packing.wordBytes - 1)];
    }
    bytes = reordered_;
  }

  BitReader bits(bytes);
  bits.Skip(static_cast<int>(position % 8));
  samples_.resize(count);
  int done = 0;
  for (; done < count; ++done) {
    const uint32_t value = bits.Read(packing.bits);
    if (bits.RanOut()) break;
    // Going up by 8 first lets one expression shift both ways: 2 gives << 2, and -2 gives >> 2.
    samples_[done] = static_cast<uint16_t>(std::min(value << 8 >> (8 - packing.shift), 0xFFFFu));
    if (packing.byteAfterTen && done % 10 == 9) bits.Skip(8);
  }
  return std::span(samples_).first(done);
}

ToneCurve::ToneCurve(TRawContext& context) {
  for (int code = 0; code < kCodes; ++code) samples_[code] = static_cast<uint16_t>(4 * code);
  if (SameText(context.camera.make, "KODAK") && context.camera.curveOffset != 0) {
    RawLoadCurve(context);
  }
}

// Later cameras put the true curve into a directory of their own, right behind the header.
void ToneCurve::RawLoadCurve(TRawContext& context) {
  RawFile& file = context.file;
  int64_t offset = context.camera.curveOffset;
  int64_t length = context.camera.curveLength;
  const int entries = file.U16(kKodakDirectory);
  for (int i = 0; i < entries; ++i) {
    const int64_t entry = kKodakDirectory + 2 + tiff::kEntrySize * i;
    // The last matching entry wins, and without one the camera's own offset and length stay.
    if (file.U16(entry) != kTagKodakCurve) continue;
    length = file.U32(entry + 4);
    offset = file.U32(entry + 8);
  }

  const std::vector<uint16_t> curve = file.Words(offset, std::min<int64_t>(length, kCodes));
  if (curve.empty()) return;
  for (size_t code = 0; code < kCodes; ++code) {
    // Codes beyond a short curve repeat its last value.
    samples_[code] = ClampSample(4 * curve[std::min(code, curve.size() - 1)]);
  }
  context.image.maximum = samples_.back();
}

}  // namespace kovra::raw
