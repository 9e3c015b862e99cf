/*
 * Encodes a bitmap as a PCX stream of 1, 4, 8 or 24 bits per pixel. The header is worked out first
 * and sizes the line buffers; its depth then selects one of three row producers. They differ in
 * where palette and rows come from, but share WriteImage, which puts out the header, the rows and,
 * for some depths, a palette after them. A producer fills line_, and WriteLine packs, pads and
 * stores it.
 */
#include "codecs/raster/pcx/header.h"
#include "codecs/raster/pcx/pcx.h"
#include "model/bit_rows.h"
#include "model/quantizer.h"
#include "model/rgb_rows.h"
#include "model/rgb_table.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

// One-bit samples win whatever the number of samples. Otherwise 8 bits by 1 sample gives 8, while
// 8 by 3 and 16 by 1 both end as 24.
int ChooseDepth(const TIOParamsVals& params) {
  if (params.BitsPerSample == 1) return 1;
  const int64_t depth = int64_t{params.BitsPerSample} * params.SamplesPerPixel;
  return depth == 4 || depth == 8 ? static_cast<int>(depth) : 24;
}

PcxHeader MakeHeader(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  const int depth = ChooseDepth(params);
  const auto word = [](int value) { return std::clamp<int>(value, 0, UINT16_MAX); };
  PcxHeader header = {.version = std::clamp<int>(params.PcxVersion, 0, kLastPcxVersion),
                      .runLength = params.PcxCompressed,
                      .bits = std::min(depth, 8),
                      .planes = depth == 24 ? 3 : 1,
                      .size = bitmap.GetSize(),
                      .dpi = {word(params.DpiX), word(params.DpiY)}};
  // Stored lines have an even length, so 5 used bytes become 6. A used length of 65535 becomes
  // 65536 and fails the check below.
  header.lineLen = header.UsedLineLen() + header.UsedLineLen() % 2;
  Require(std::max(header.size.width, header.size.height) - 1 <= UINT16_MAX &&
              header.lineLen <= UINT16_MAX,
          "The image is too large for a PCX file");
  return header;
}

// `dest` has room for twice the line. Returns the end of what was stored.
uint8_t* PackLine(uint8_t* dest, ConstByteSpan line) {
  for (size_t x = 0; x < line.size();) {
    const uint8_t value = line[x];
    const size_t most = std::min<size_t>(line.size() - x, kPcxLongestRun);
    size_t count = 1;
    while (count < most && line[x + count] == value) ++count;
    // A lone byte that is not below kPcxRun would read as a run count, so it gets a count of 1.
    // The bytes 5 5 5 9 become kPcxRun + 3, 5, 9.
    if (count > 1 || value >= kPcxRun) *dest++ = static_cast<uint8_t>(kPcxRun + count);
    *dest++ = value;
    x += count;
  }
  return dest;
}

class FileWriter {
 public:
  FileWriter(TStream& stream, const TKvBitmap& bitmap, const TIOParamsVals& params,
             TKvProgressRecord& progress)
      : stream_(stream),
        bitmap_(bitmap),
        rows_(progress, bitmap.GetHeight()),
        header_(MakeHeader(bitmap, params)),
        line_(header_.UsedLineLen()),
        packed_(2 * header_.lineLen) {}

  void Write() {
    switch (header_.Depth()) {
      case 1: return WriteBilevel();
      case 24: return WriteChannels();
      default: return WriteIndexes();
    }
  }

 private:
  void WriteBilevel() {
    const BilevelImage image(bitmap_);
    WriteImage(image.Colors(), [&](int y) {
      CopyRowBits(line_, image->Row(y), 0, 0, header_.size.width);
      WriteLine();
    });
  }

  void WriteIndexes() {
    TKvQuantizer quantizer(bitmap_, 1 << header_.bits);
    RgbRows colors(bitmap_);
    WriteImage(quantizer.Palette(), [&](int y) {
      ConvertRowDepth(BytesOf(colors[y]), line_, 24, header_.bits, header_.size.width, {},
                      &quantizer);
      WriteLine();
    });
  }

  void WriteChannels() {
    RgbRows colors(bitmap_);
    WriteImage({}, [&](int y) {
      const std::span<const TRGBPixel> row = colors[y];
      // A row becomes three stored lines, red, green, then blue, and line_ holds one of them at a
      // time.
      for (const auto channel : {&TRGBPixel::Red, &TRGBPixel::Green, &TRGBPixel::Blue}) {
        std::ranges::transform(row, line_.begin(), channel);
        WriteLine();
      }
    });
  }

  template <class RowWriter>
  void WriteImage(std::span<const TRGBPixel> palette, RowWriter writeRow) {
    // The palette must be in header_ before WritePcxHeader runs. The trailing kind waits until all
    // rows are out.
    if (!header_.HasTrailingPalette()) header_.colors.assign(palette.begin(), palette.end());
    ByteWriter head;
    WritePcxHeader(head, header_);
    head.WriteTo(stream_);

    for (int y = 0; y < header_.size.height; ++y) {
      rows_.Report(y);
      writeRow(y);
    }
    if (!header_.HasTrailingPalette()) return;
    ByteWriter tail;
    WriteRgbTable(tail.U8(kPcxPaletteMark), palette, kPcxTrailingColors);
    tail.WriteTo(stream_);
  }

  void WriteLine() {
    uint8_t* const begin = packed_.data();
    uint8_t* end = header_.runLength ? PackLine(begin, line_) : begin + CopyBytes(packed_, line_);
    // The padding byte is added after packing and so never joins a run. It still fits: 5 used
    // bytes pack into 10 at most, and packed_ has 12.
    if (line_.size() < header_.lineLen) *end++ = 0;
    stream_.WriteBuffer({begin, end});
  }

  TStream& stream_;
  const TKvBitmap& bitmap_;
  RowProgress rows_;
  // Must stay declared ahead of line_ and packed_, whose sizes are computed from it.
  PcxHeader header_;
  Bytes line_;
  Bytes packed_;
};

}  // namespace

void EncodePCX(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    FileWriter(stream, bitmap, params, progress).Write();
  });
}

}  // namespace kovra
