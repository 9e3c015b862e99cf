/*
 * Decodes lossless JPEG images whose components share one scan. The constructor reads the headers
 * up to the scan, then copies the scan without its stuffing and notes where each restart interval
 * begins. NextRow decodes the rows in order, predicting each sample from its neighbours and adding
 * a Huffman-coded difference. It needs the row before, so two buffers trade places, and the bit
 * position and the pixels left in the interval carry over from call to call. The two functions at
 * the end fill a caller's buffer and report bad data as false.
 */
#include "codecs/lib/lossless_jpeg.h"

#include <limits>
#include <numeric>

#include "model/byte_reader.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStuffedZero = 0x00;
constexpr uint8_t kMarkerTemporary = 0x01;
constexpr uint8_t kMarkerLosslessFrame = 0xC3;
constexpr uint8_t kMarkerHuffmanTables = 0xC4;
constexpr uint8_t kMarkerFirstRestart = 0xD0;
constexpr uint8_t kMarkerLastRestart = 0xD7;
constexpr uint8_t kMarkerEndOfImage = 0xD9;
constexpr uint8_t kMarkerStartOfScan = 0xDA;
constexpr uint8_t kMarkerRestartInterval = 0xDD;

constexpr size_t kShortestImage = 32;
constexpr int kMaxComponents = 4;
constexpr size_t kMaxTables = 4;

// The category of the one difference that has no further bits.
constexpr int kLastCategory = 16;
constexpr int kLastDifference = 32768;

// The scan header selects 1 to 7. The first pixel of an interval has no neighbour to go by.
enum Predictor {
  // Negative, so that no selector read from the scan header, an unsigned byte, can equal it.
  kMidRange = -1,
  kLeft = 1,
  kAbove,
  kCorner,
  kPlane,
  kLeftAndSlope,
  kAboveAndSlope,
  kMean,
};

bool IsRestart(uint8_t marker) {
  return marker >= kMarkerFirstRestart && marker <= kMarkerLastRestart;
}

template <class Sample>
bool DecodeInto(ConstByteSpan image, std::span<Sample> dest) try {
  LosslessJpegDecoder decoder(image);
  const LosslessJpegFrame& frame = decoder.Frame();
  // Only 8-bit images go to bytes, and every other precision goes to 16-bit samples.
  if ((frame.precision == 8) != (sizeof(Sample) == 1)) return false;
  if (frame.size.Area() * frame.components > std::ssize(dest)) return false;

  auto next = dest.begin();
  for (int y = 0; y < frame.size.height; ++y) {
    for (const uint16_t sample : decoder.NextRow()) *next++ = static_cast<Sample>(sample);
  }
  return true;
} catch (const EBadData&) {
  return false;
}

}  // namespace

LosslessJpegDecoder::LosslessJpegDecoder(ConstByteSpan image) {
  Require(image.size() >= kShortestImage, "Too short for a JPEG image");
  ByteReader reader(image.subspan(2), ByteOrder::kBig);
  ReadHeaders(reader);
  // Comes after the headers, because Unstuff heeds restart markers only if a restart interval was
  // defined.
  Unstuff(reader.Take(reader.Remaining()));
  row_.resize(frame_.SamplesPerRow());
  above_.resize(row_.size());
}

void LosslessJpegDecoder::ReadHeaders(ByteReader& reader) {
  for (;;) {
    Require(reader.U8() == kMarkerPrefix, "A JPEG marker is missing");
    uint8_t marker = reader.U8();
    while (marker == kMarkerPrefix) marker = reader.U8();
    // These markers stand alone. Reading a length after them would swallow the next marker.
    if (marker == kStuffedZero || marker == kMarkerTemporary || IsRestart(marker)) continue;

    // The length counts its own two bytes. Taking the whole segment also moves the reader past
    // segments that the switch ignores.
    ByteReader segment(reader.Take(reader.U16() - 2), ByteOrder::kBig);
    switch (marker) {
      case kMarkerLosslessFrame: ReadFrameHeader(segment); break;
      case kMarkerHuffmanTables: ReadTables(segment); break;
      case kMarkerRestartInterval: restartInterval_ = segment.U16(); break;
      case kMarkerStartOfScan: return ReadScanHeader(segment);
      default: break;
    }
  }
}

void LosslessJpegDecoder::ReadFrameHeader(ByteReader& segment) {
  frame_.precision = segment.U8();
  frame_.size.height = segment.U16();
  frame_.size.width = segment.U16();
  frame_.components = segment.U8();
  Require(!frame_.size.IsEmpty() && frame_.precision <= 16 && frame_.components <= kMaxComponents,
          "Impossible JPEG frame");
}

void LosslessJpegDecoder::ReadTables(ByteReader& segment) {
  // Goes on while there is room for an identifier, the counts and at least one category, as one
  // segment may define several tables.
  while (segment.Remaining() > 1 + PrefixCode::kLengthCounts) {
    const int identifier = segment.U8() & 0x0F;
    const ConstByteSpan counts = segment.PeekUpTo(PrefixCode::kLengthCounts);
    const int codes = std::accumulate(counts.begin(), counts.end(), 0);
    // There are 17 categories, 0 to 16, and a table needs no more than one code for each.
    Require(codes <= kLastCategory + 1, "Too many Huffman codes");

    // PeekUpTo left the counts unread, so this takes them together with the categories, the form
    // that FromCounts gets.
    const ConstByteSpan table = segment.Take(PrefixCode::kLengthCounts + codes);
    for (const uint8_t category : table.last(codes)) {
      Require(category <= kLastCategory, "Impossible difference category");
    }
    // A table defined twice is kept twice, which makes its identifier ambiguous for ChooseTables.
    // Tables past the fourth are dropped.
    if (tables_.size() < kMaxTables) tables_.push_back({identifier, PrefixCode::FromCounts(table)});
  }
}

void LosslessJpegDecoder::ReadScanHeader(ByteReader& segment) {
  // Other kinds of frame are skipped as unknown segments, so the count is still zero here for
  // them.
  Require(frame_.components > 0, "Not a lossless JPEG image");
  Require(segment.U8() == frame_.components, "The components lie in separate scans");
  std::vector<int> selectors(frame_.components);
  // The upper byte names the component and the next four bits its table: 0x0110 selects table 1.
  for (int& selector : selectors) selector = segment.U16() >> 4 & 0x0F;
  ChooseTables(selectors);

  predictor_ = segment.U8();
  segment.Skip(1);
  pointTransform_ = segment.U8() & 0x0F;
  // Keeps the shift for the mid-range value in DecodePixels from going negative, and turns away a
  // precision of 0.
  Require(pointTransform_ < frame_.precision, "Impossible point transform");
}

// Some encoders number their tables carelessly. Where a selector does not name exactly one, the
// components take the tables in the order of their definition, or all share the first.
void LosslessJpegDecoder::ChooseTables(std::span<const int> selectors) {
  Require(!tables_.empty(), "No Huffman table");
  for (const int selector : selectors) {
    // Catches both a selector without a table and one that names several.
    if (std::ranges::count(tables_, selector, &Table::identifier) != 1) break;
    const auto named = std::ranges::find(tables_, selector, &Table::identifier);
    tableOfComponent_.push_back(static_cast<size_t>(named - tables_.begin()));
  }
  if (tableOfComponent_.size() == selectors.size()) return;

  tableOfComponent_.assign(selectors.size(), 0);
  // Three tables for three components give 0, 1, 2, while two tables leave all three components
  // with table 0.
  if (tables_.size() >= selectors.size()) {
    std::iota(tableOfComponent_.begin(), tableOfComponent_.end(), 0);
  }
}

// Restart markers are noted here, while they can still be told from data that looks like them.
void LosslessJpegDecoder::Unstuff(ConstByteSpan scan) {
  data_.reserve(scan.size());
  intervalStarts_.push_back(0);
  while (!scan.empty()) {
    const ConstByteSpan plain = AsBytes(AsText(scan).substr(0, AsText(scan).find('\xFF')));
    data_.insert(data_.end(), plain.begin(), plain.end());
    scan = scan.subspan(plain.size());
    if (scan.size() < 2 || scan[1] == kMarkerEndOfImage) break;

    const uint8_t marker = scan[1];
    if (marker == kStuffedZero) data_.push_back(kMarkerPrefix);
    if (IsRestart(marker) && restartInterval_ > 0) intervalStarts_.push_back(data_.size());
    // After FF FF only one byte is passed, since the second may be the prefix of a marker.
    scan = scan.subspan(marker == kMarkerPrefix ? 1 : 2);
  }
  // A closing entry, so that an interval ends where the next entry stands, even for the last one.
  intervalStarts_.push_back(data_.size());
}

// The span stays good only until the next call, which turns this row into above_ and writes over
// the older one.
std::span<const uint16_t> LosslessJpegDecoder::NextRow() {
  row_.swap(above_);
  if (AtEnd()) {
    std::ranges::fill(row_, 0);
    return row_;
  }

  for (int x = 0; x < frame_.size.width;) {
    const bool restarts = pixelsToRestart_ == 0;
    if (restarts) StartInterval();
    // A piece ends at the row's end or the interval's, whichever comes first. With 10 pixels a row
    // and an interval of 4, the first row falls into pieces of 4, 4 and 2.
    const int count = static_cast<int>(std::min<int64_t>(frame_.size.width - x, pixelsToRestart_));
    // A piece that does not restart begins at column 0, where there is no left neighbour, so its
    // first pixel goes by the one above.
    DecodePixels(x, x + 1, restarts ? kMidRange : kAbove);
    // In the row where an interval starts, the samples above belong to the interval before, so
    // only the left neighbour is used.
    DecodePixels(x + 1, x + count, restarts ? kLeft : predictor_);
    pixelsToRestart_ -= count;
    x += count;
  }
  return row_;
}

void LosslessJpegDecoder::StartInterval() {
  pixelsToRestart_ = restartInterval_ > 0 ? restartInterval_ : std::numeric_limits<int64_t>::max();
  bits_ = {};
  // With fewer intervals than the rows ask for, the reader stays as bits_ = {} left it, and
  // nothing is read past the end of the list.
  if (nextInterval_ + 1 >= intervalStarts_.size()) return;
  const size_t start = intervalStarts_[nextInterval_++];
  bits_ = BitReader(ConstByteSpan(data_).subspan(start, intervalStarts_[nextInterval_] - start));
}

void LosslessJpegDecoder::DecodePixels(int first, int end, int predictor) {
  // Half the range after the point transform: 2048 for 12 bits and no transform.
  const int midRange = 1 << (frame_.precision - pointTransform_ - 1);
  const auto left = [row = row_.data(), n = frame_.components](int i) { return row[i - n]; };
  const auto above = [row = above_.data()](int i) { return row[i]; };
  const auto corner = [row = above_.data(), n = frame_.components](int i) { return row[i - n]; };
  const auto run = [&](auto predict) { DecodeRun(first, end, predict); };

  switch (predictor) {
    case kMidRange: return run([=](int) { return midRange; });
    case kAbove: return run(above);
    case kCorner: return run(corner);
    // Worked out as int, so the sum may leave the sample's range until DecodeRun masks it.
    case kPlane: return run([=](int i) { return left(i) + above(i) - corner(i); });
    case kLeftAndSlope: return run([=](int i) { return left(i) + ((above(i) - corner(i)) >> 1); });
    case kAboveAndSlope: return run([=](int i) { return above(i) + ((left(i) - corner(i)) >> 1); });
    case kMean: return run([=](int i) { return (left(i) + above(i)) >> 1; });
    default: return run(left);
  }
}

template <class Predict>
void LosslessJpegDecoder::DecodeRun(int first, int end, Predict predict) {
  const int components = frame_.components;
  std::array<const PrefixCode*, kMaxComponents> codes{};
  for (int c = 0; c < components; ++c) codes[c] = &tables_[tableOfComponent_[c]].code;
  const int mask = frame_.precision == 8 ? 0xFF : 0xFFFF;

  uint16_t* const row = row_.data();
  // The loop works on a copy, which must be stored back at the end, or the next run would read the
  // same bits again.
  BitReader bits = bits_;
  for (int i = first * components; i < end * components;) {
    for (int c = 0; c < components; ++c, ++i) {
      const int category = codes[c]->Decode(bits);
      const int difference =
          category == kLastCategory ? kLastDifference : ReadDifference(bits, category);
      // The sum wraps around: with 8 bits, a prediction of 250 and a difference of 10 give 4. The
      // row is written as it goes, since the next pixel's prediction may read it.
      row[i] = static_cast<uint16_t>((predict(i) + difference) & mask);
    }
  }
  bits_ = bits;
}

bool DecodeLosslessJpeg(ConstByteSpan image, std::span<uint8_t> dest) {
  return DecodeInto(image, dest);
}

bool DecodeLosslessJpeg(ConstByteSpan image, std::span<uint16_t> dest) {
  return DecodeInto(image, dest);
}

}  // namespace kovra
