// Kodak's sensor data: bytes behind a tone curve, blocks of differences, and the DC120's two forms.
#include <utility>

#include "codecs/lib/jpeg/library.h"
#include "codecs/lib/prefix_code.h"
#include "codecs/lib/raw/loader_context.h"

namespace kovra::raw {
namespace {

// A block is the lengths of its differences as nibbles, then the differences: lowest bit first in
// big-endian words, which are taken two at a time.
class BlockReader {
 public:
  explicit BlockReader(ConstByteSpan data) : data_(data) {}

  bool AtEnd() const { return next_ >= data_.size(); }

  // Lengths that no difference has are the sign of a block of plain samples.
  bool IsPlainBlock(int count) const {
    // Only looks at the lengths and does not move on, so that the caller can still read the block
    // in either form from the same place.
    constexpr int kLongestDifference = 12;
    for (int i = 0; i < count; ++i) {
      if (LengthAt(next_, i) > kLongestDifference) return true;
    }
    return false;
  }

  // Keeps the place of the lengths and moves on to the differences behind them, two lengths to a
  // byte.
  void StartBlock(int count) {
    lengths_ = next_;
    next_ += (count + 1) / 2;
    done_ = 0;
    // Twelve lengths take 6 bytes, which leaves half a pair of words before the next multiple of
    // four. That single word is taken here, so that later ones can be read in pairs.
    held_ = count % 8 == 4 ? 16 : 0;
    buffer_ = held_ > 0 ? NextWord() : 0;
  }

  int NextDifference() {
    const int length = LengthAt(lengths_, done_++);
    // A length is at most 15, so at most 14 bits are left when more are needed, and 32 new ones
    // always fit. The first word goes below the second; separate statements keep the two reads in
    // that order.
    if (held_ < length) {
      buffer_ |= uint64_t{NextWord()} << held_;
      buffer_ |= uint64_t{NextWord()} << (held_ + 16);
      held_ += 32;
    }
    const uint32_t bits = static_cast<uint32_t>(buffer_) & ((1u << length) - 1);
    buffer_ >>= length;
    held_ -= length;
    return SignedDifference(bits, length);
  }

  // Six words hold six samples, and two more in their top nibbles.
  std::array<int, 8> NextPlainGroup() {
    std::array<int, 8> codes{};
    for (int i = 0; i < 6; ++i) {
      const uint16_t word = NextWord();
      // Words 0, 2 and 4 build the first sample and words 1, 3 and 5 the second, highest nibble
      // first: top nibbles 1, 2 and 3 give 0x123.
      codes[i % 2] = codes[i % 2] << 4 | word >> 12;
      codes[2 + i] = word & 0x0FFF;
    }
    return codes;
  }

 private:
  // Bytes beyond the end read as zero, so a block that is cut short decodes to the end without
  // leaving the data.
  int ByteAt(size_t at) const { return at < data_.size() ? data_[at] : 0; }
  // The lower nibble comes first: 0x5A holds the lengths 10 and 5.
  int LengthAt(size_t lengths, int i) const { return ByteAt(lengths + i / 2) >> 4 * (i % 2) & 15; }

  // Moves on even beyond the end, which is how AtEnd becomes true after a block that is cut short.
  uint16_t NextWord() {
    next_ += 2;
    return static_cast<uint16_t>(ByteAt(next_ - 2) << 8 | ByteAt(next_ - 1));
  }

  ConstByteSpan data_;
  size_t next_ = 0;
  size_t lengths_ = 0;
  int done_ = 0;
  // The next bits to use are the lowest. Those above held_ are zero, which lets new words be added
  // with an OR.
  uint64_t buffer_ = 0;
  int held_ = 0;
};

void ReadMosaicBlock(BlockReader& reader, const ToneCurve& curve, std::span<uint16_t> samples) {
  const int count = static_cast<int>(samples.size());
  // Has to be asked before StartBlock, which moves past the lengths.
  if (reader.IsPlainBlock(count)) {
    std::array<int, 8> group{};
    for (int i = 0; i < count; ++i) {
      // A group is read whole even if fewer than eight samples remain, so the reader stays at a
      // group's end.
      if (i % 8 == 0) group = reader.NextPlainGroup();
      samples[i] = curve(group[i % 8]);
    }
    return;
  }
  reader.StartBlock(count);
  // Neighbours of one colour are two columns apart, so even and odd columns have sums of their
  // own. They start from zero in each block.
  int last[2] = {};
  for (int i = 0; i < count; ++i) samples[i] = curve(last[i % 2] += reader.NextDifference());
}

// Each cell of 2 by 2 pixels has four luma values, and one for blue and for red.
void ReadYuvBlock(BlockReader& reader, const ToneCurve& curve, std::span<SensorPixel> upper,
                  std::span<SensorPixel> lower) {
  // Three differences a pixel, rounded up to a multiple of four: a width of 128 gives 384, and 126
  // gives 380 for the 378 in use.
  reader.StartBlock(static_cast<int>(upper.size() + 1) * 3 & ~3);
  int luma[2][2] = {};
  int blue = 0;
  int red = 0;
  for (size_t x = 0; x < upper.size(); x += 2) {
    for (auto& pair : luma) {
      // At this point pair[1] is still the right pixel of the cell before, so each of the two rows
      // continues from its left neighbour.
      pair[0] = pair[1] + reader.NextDifference();
      pair[1] = pair[0] + reader.NextDifference();
    }
    blue += reader.NextDifference();
    red += reader.NextDifference();

    // The sum of luma and colour can fall below zero: a luma of 100 with a red of -120 gives black
    // without a look at the curve.
    const auto tone = [&](int code) { return code > 0 ? curve(code) : uint16_t{0}; };
    const auto pixel = [&](int y) { return SensorPixel{tone(y + red), tone(y), tone(y + blue)}; };
    for (int i = 0; i < 2; ++i) {
      // Writes two columns at a time, so the spans need an even length. ChooseLoader rounds the
      // size up to even numbers for this form.
      upper[x + i] = pixel(luma[0][i]);
      lower[x + i] = pixel(luma[1][i]);
    }
  }
}

}  // namespace

// The compact cameras' spare columns are not masked.
void RawLoadKodakPlain(TRawContext& context) {
  const Camera& camera = context.camera;
  const ToneCurve curve(context);
  RowUnpacker rows(context.file, {.bits = 8});
  const int width = camera.rawSize.width;
  context.ForEachRow(camera.size.height, [&](int row) {
    // One byte a sample, with the spare columns included in the distance between rows. The curve
    // is then applied in place.
    const std::span<uint16_t> samples = rows.At(camera.dataOffset + int64_t{width} * row, width);
    for (uint16_t& sample : samples) sample = curve(sample);
    context.Store(row, samples);
  });
  if (!camera.model.starts_with("DC2")) context.TakeBlackFromMaskedColumns();
}

void RawLoadKodakCompressed(TRawContext& context) {
  constexpr int kBlockWidth = 256;
  const Camera& camera = context.camera;
  const ToneCurve curve(context);
  BlockReader reader(context.CodedData(camera.dataOffset));
  std::array<uint16_t, kBlockWidth> block;
  context.ForEachRow(camera.size.height, [&](int row) {
    for (int x = 0; x < camera.size.width && !reader.AtEnd(); x += kBlockWidth) {
      // The last block of a row is cut to what is left: a width of 600 is read as 256, 256 and 88
      // samples.
      const auto samples = std::span(block).first(std::min(kBlockWidth, camera.size.width - x));
      ReadMosaicBlock(reader, curve, samples);
      context.image.PutRun(row, x, samples);
    }
  });
}

void RawLoadKodakYuv(TRawContext& context) {
  constexpr int kBlockWidth = 128;
  const Size size = context.camera.size;
  const ToneCurve curve(context);
  BlockReader reader(context.CodedData(context.camera.dataOffset));
  context.ForEachRow(size.height / 2, [&](int cellRow) {
    for (int x = 0; x < size.width && !reader.AtEnd(); x += kBlockWidth) {
      const int count = std::min(kBlockWidth, size.width - x);
      ReadYuvBlock(reader, curve, context.image.Row(2 * cellRow).subspan(x, count),
                   context.image.Row(2 * cellRow + 1).subspan(x, count));
    }
  });
}

// Every row is rotated by an amount of its own.
void RawLoadKodakDc120(TRawContext& context) {
  constexpr int kRowBytes = 848;
  constexpr struct {
    int perRow;
    int fixed;
  } kRotations[] = {{162, 0}, {192, 636}, {187, 424}, {92, 212}};

  RowUnpacker rows(context.file, {.bits = 8, .shift = 6});
  context.ForEachRow(context.camera.size.height, [&](int row) {
    const auto samples = rows.At(context.camera.dataOffset + row * kRowBytes, kRowBytes);
    if (samples.size() < kRowBytes) return;
    const auto& rotation = kRotations[row % 4];
    // In row 5 the second entry applies: 5 * 192 + 636 is 1596, and modulo 848 that makes sample
    // 748 the first of the row.
    std::rotate(samples.begin(),
                samples.begin() + (row * rotation.perRow + rotation.fixed) % kRowBytes,
                samples.end());
    context.Store(row, samples);
  });
}

// A JPEG image with its bytes exchanged in pairs, in which two pixels stand for one filter cell.
void RawLoadKodakDc120Jpeg(TRawContext& context) {
  constexpr int kChunkWords = 2048;
  const Size size = context.camera.size;
  int64_t next = context.camera.dataOffset;
  // Lives outside the callback because the decoder goes on reading from the returned view after
  // the callback has ended.
  std::vector<uint16_t> chunk;
  // Has to be set before the first read. Words read as big-endian and passed on as the memory of a
  // little-endian machine have their bytes exchanged: D8 FF in the file reaches the decoder as FF
  // D8.
  context.file.order = ByteOrder::kBig;
  JpegDecompressor jpeg;
  jpeg.JpegSetFillInputBuffer([&]() -> ConstByteSpan {
    chunk = context.file.Words(next, kChunkWords);
    next += 2 * kChunkWords;
    return BytesOf(std::span(chunk));
  });
  jpeg.JpegReadHeader(true);
  const jpeg_decompress_struct& info = jpeg.Info();
  // The image has half as many rows as the sensor, since each of its rows supplies two. The check
  // also makes the loop below read every scanline before the decoder is finished.
  Require(std::cmp_equal(info.image_width, size.width) &&
              std::cmp_equal(2 * info.image_height, size.height) && info.num_components == 3,
          ": incorrect JPEG dimensions");
  // libjpeg takes the output colours only between reading the header and starting to decompress.
  // The three bytes a pixel in the buffer below depend on this choice.
  jpeg.Info().out_color_space = JCS_RGB;
  jpeg.JpegStartDecompress();

  Bytes rgb(3 * size.width);
  SensorImage& image = context.image;
  context.ForEachRow(size.height / 2, [&](int cellRow) {
    jpeg.JpegReadScanlines(rgb);
    for (int x = 0, y = 2 * cellRow; x + 1 < size.width; x += 2) {
      const uint8_t* left = &rgb[3 * x];
      const uint8_t* right = left + 3;
      // Green comes from one pixel, shifted by 6, and red and blue from the sum of two, shifted by
      // 5. Both ways reach the same maximum: 255 * 64 and 510 * 32 are 16320.
      image.RawPixelAt(y, x) = ClampSample(left[kGreen] << 6);
      image.RawPixelAt(y, x + 1) = ClampSample((left[kRed] + right[kRed]) << 5);
      image.RawPixelAt(y + 1, x) = ClampSample((left[kBlue] + right[kBlue]) << 5);
      image.RawPixelAt(y + 1, x + 1) = ClampSample(right[kGreen] << 6);
    }
  });
  jpeg.JpegFinishDecompress();
}

}  // namespace kovra::raw
