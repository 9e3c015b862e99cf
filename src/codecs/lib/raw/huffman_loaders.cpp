// Sensors stored as Huffman-coded differences from neighbouring samples.
#include "codecs/lib/lossless_jpeg.h"
#include "codecs/lib/raw/loader_context.h"
#include "platform/text.h"

namespace kovra::raw {
namespace {

constexpr uint8_t kNikonCode[] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0,  0,  0, 0,
                                  0, 5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12};

constexpr int kFoveonSymbols = 1024;

// Lays a run of samples over the sensor. One camera fills it in three upright slices.
class SliceWriter {
 public:
  // The bottom edge `rows` matters only for the sliced camera. Any other width gets one slice
  // without a reachable bottom, so the samples run on down the sensor however the JPEG image
  // divides them into rows.
  SliceWriter(TRawContext& context, int rows) : context_(context) {
    const int width = context.camera.rawSize.width;
    slice_ = width == kSlicedWidth ? Rect{0, 0, kSliceWidth, rows} : Rect{0, 0, width, INT32_MAX};
  }

  // False in the earlier slices even below the picture, since the next slice starts again at row
  // 0.
  bool IsFull() const {
    return IsLastSlice() && next_.y >= context_.camera.margin.y + context_.camera.size.height;
  }

  uint16_t Darkest() const { return darkest_; }

  // A run need not end where a slice's row does. In the first slice, 2000 samples from column 0
  // fill the 1680 columns of row 0 and put the other 320 on row 1.
  void Write(Samples samples) {
    while (!samples.empty()) {
      const int count = std::min(static_cast<int>(samples.size()), slice_.right - next_.x);
      for (const uint16_t sample : context_.Store(next_.y, samples.first(count), next_.x)) {
        darkest_ = std::min(darkest_, sample);
      }
      samples = samples.subspan(count);
      next_.x += count;
      if (next_.x == slice_.right) NextRow();
    }
  }

 private:
  static constexpr int kSlicedWidth = 5108;
  static constexpr int kSliceWidth = 1680;

  bool IsLastSlice() const { return slice_.right == context_.camera.rawSize.width; }

  // The slices cover columns 0 to 1680, 1680 to 3360 and 3360 to 5108. The left edge has to move
  // first, because the right one is worked out from it. The last slice ignores its bottom, so the
  // caller has to ask IsFull.
  void NextRow() {
    if (++next_.y == slice_.bottom && !IsLastSlice()) {
      slice_.left = slice_.right;
      slice_.right = slice_.left == kSliceWidth ? 2 * kSliceWidth : kSlicedWidth;
      next_.y = 0;
    }
    next_.x = slice_.left;
  }

  TRawContext& context_;
  Rect slice_;
  Point next_;
  uint16_t darkest_ = 0xFFFF;
};

// Each entry has the length of its code in the top five bits, and the code in the lowest ones.
PrefixCode RawFoveonBuildTree(RawFile& file, int64_t table) {
  constexpr int kCodeBits = 27;
  std::vector<PrefixCode::Word> words;
  for (int symbol = 0; symbol < kFoveonSymbols; ++symbol) {
    const uint32_t entry = file.U32(table + 4 * symbol);
    const int length = static_cast<int>(entry >> kCodeBits);
    const uint32_t code = entry & ((1u << kCodeBits) - 1);
    // Lengths from 1 to 27 keep both shifts in range. An entry whose code has bits beyond its
    // length is dropped too, and what remains must still form a complete code.
    if (length == 0 || length > kCodeBits || code >> length != 0) continue;
    // Codes are aligned to the top of 32 bits: the entry 0x18000005 has the length 3 and the code
    // 101, which becomes 0xA0000000.
    words.push_back({code << (32 - length), length, symbol});
  }
  PrefixCode code(std::move(words));
  Require(code.IsComplete(), ": decoder table overflow");
  return code;
}

}  // namespace

void RawLoadLosslessJpeg(TRawContext& context) {
  const ToneCurve curve(context);
  const ConstByteSpan data = context.CodedData(context.camera.dataOffset);
  Require(AsText(data).starts_with("\xFF\xD8"), "The sensor data is no JPEG image");
  LosslessJpegDecoder decoder(data);
  Require(!decoder.AtEnd(), "The JPEG image is empty");

  // These are the rows of the JPEG frame, which need not be rows of the sensor. The writer keeps
  // the position on the sensor from one call to the next.
  const int rows = decoder.Frame().size.height;
  SliceWriter writer(context, rows);
  std::vector<uint16_t> samples(decoder.Frame().SamplesPerRow());
  context.ForEachRow(rows, [&](int) {
    if (decoder.AtEnd() || writer.IsFull()) return;
    // Codes are taken as signed numbers, so 0xFFFF reaches the curve as -1.
    std::ranges::transform(decoder.NextRow(), samples.begin(),
                           [&](uint16_t code) { return curve(static_cast<int16_t>(code)); });
    writer.Write(samples);
  });

  context.TakeBlackFromMaskedColumns();
  // Has to come last, as it replaces the black level found in the masked columns.
  if (SameText(context.camera.make, "KODAK")) context.image.black = writer.Darkest();
}

// A sample follows the last one of its colour in its row or, at the left edge, in its column.
void RawLoadNikonCompressed(TRawContext& context) {
  const Camera& camera = context.camera;
  RawFile& file = context.file;
  // The four starting values take 8 bytes and the curve's length the next 2, so the curve itself
  // begins at 10.
  const std::vector<uint16_t> start = file.Words(camera.curveOffset, 4);
  const std::vector<uint16_t> curve =
      file.Words(camera.curveOffset + 10, file.U16(camera.curveOffset + 8));
  Require(camera.curveOffset != 0 && !curve.empty(), "The tone curve is missing");

  const PrefixCode code = PrefixCode::FromCounts(kNikonCode);
  const int lastCode = static_cast<int>(curve.size()) - 1;
  std::array<int, 2> leftEdge[] = {{start[0], start[1]}, {start[2], start[3]}};
  std::vector<uint16_t> samples(camera.rawSize.width);
  BitReader bits(context.CodedData(camera.dataOffset));
  context.ForEachRow(camera.size.height, [&](int row) {
    std::array<int, 2> last = leftEdge[row % 2];
    size_t column = 0;
    for (; column < samples.size() && !bits.AtEnd(); ++column) {
      const int value = last[column % 2] += ReadDifference(bits, code.Decode(bits));
      // The first two values of row 0 are the starting values of row 2, and those of row 1 serve
      // row 3.
      if (column < 2) leftEdge[row % 2][column] = value;
      // Only the index is clamped. The running value keeps its excess, since the next difference
      // builds on it. An empty curve would make lastCode -1, below the lower bound, which clamp
      // does not allow; the check above rules that out.
      samples[column] = ClampSample(4 * curve[std::clamp(value, 0, lastCode)]);
    }
    context.Store(row, Samples(samples).first(column));
  });
}

// Every position has all three colours. Each row ends with at least one spare bit of its last word.
void RawLoadFoveon(TRawContext& context) {
  constexpr int kWordBits = 32;
  const Camera& camera = context.camera;
  // The differences take 2048 bytes and the code table 4096, so the coded data starts 6144 bytes
  // after dataOffset.
  const int64_t codeTable = camera.dataOffset + 2 * kFoveonSymbols;
  const PrefixCode code = RawFoveonBuildTree(context.file, codeTable);
  const std::vector<uint16_t> differences = context.file.Words(camera.dataOffset, kFoveonSymbols);

  BitReader bits(context.CodedData(codeTable + 4 * kFoveonSymbols));
  context.ForEachRow(camera.rawSize.height, [&](int rawRow) {
    const int y = rawRow - camera.margin.y;
    std::array<int, 3> last{};
    // The margins are decoded though not kept, because every value is a sum of the differences to
    // its left.
    for (int x = -camera.margin.x; x < camera.rawSize.width - camera.margin.x; ++x) {
      for (int& value : last) value += static_cast<int16_t>(differences[code.Decode(bits)]);
      // Tested before the pixel is written, so that a position decoded beyond the end of the data
      // is not stored.
      if (bits.RanOut()) return;
      if (!camera.size.Contains(x, y)) continue;
      context.image.Row(y)[x] = {ClampSample(last[0]), ClampSample(last[1]), ClampSample(last[2])};
    }
    // From position 70 this skips 26 bits to 96. From 64 it skips a whole word, which holds the
    // spare bits.
    bits.Skip(kWordBits - static_cast<int>(bits.Position() % kWordBits));
  });
}

}  // namespace kovra::raw
