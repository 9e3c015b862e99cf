/*
 * Decodes a PaintBrush image in two stages. DecodePCX first reads the header and fills the
 * parameters, including the palette, which may have to be searched for behind the pixels. It then
 * allocates the bitmap and has RowDecoder build each row from the lines that LineReader expands.
 * Lines have no index and can only be read forwards, so rows are decoded from the top and every
 * plane of a row must be consumed.
 */
#include "codecs/raster/pcx/header.h"
#include "codecs/raster/pcx/pcx.h"
#include "model/bit_rows.h"
#include "model/resolution.h"
#include "model/rgb_table.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

constexpr size_t kTrailingPaletteSize = kPcxTrailingColors * sizeof(TRGBPixel);
// Four bits make 16 colours, which is all that the header holds.
constexpr int kDeepestHeaderPalette = 4;

// The display's own colours, which a file means when it leaves its palette blank.
constexpr TRGBPixel kStandardColors[kPcxHeaderColors] = {
    {0, 0, 0},     {170, 0, 0},     {0, 170, 0},    {170, 170, 0},  {0, 0, 170},   {170, 0, 170},
    {0, 85, 170},  {170, 170, 170}, {85, 85, 85},   {255, 85, 85},  {85, 255, 85}, {255, 255, 85},
    {85, 85, 255}, {255, 85, 255},  {85, 255, 255}, {255, 255, 255}};

// Yields the lines of the planes, one after the other. A run may continue into the next line.
class LineReader {
 public:
  // The data and the header are not copied and must outlive the reader.
  LineReader(ConstByteSpan data, const PcxHeader& header)
      : data_(data), header_(header), line_(header.lineLen) {}

  ConstByteSpan Rest() const { return data_; }
  bool RanOut() const { return ranOut_; }

  // Without its padding.
  ConstByteSpan Next() {
    // The result lies in a buffer that the next call overwrites, so it must be used up before
    // then.
    const size_t count = header_.runLength ? Expand() : Copy();
    // The palette search runs before CanDecode has checked the header, so the line may be shorter
    // than the width needs.
    const ByteSpan used = ByteSpan(line_).first(std::min(header_.UsedLineLen(), line_.size()));
    // The buffer still holds the line before, so the missing part is cleared. Data that ends
    // within the padding does not count as running out.
    if (count < used.size()) {
      std::ranges::fill(used.subspan(count), 0);
      ranOut_ = true;
    }
    return used;
  }

 private:
  size_t Copy() {
    const size_t count = CopyBytes(line_, data_);
    data_ = data_.subspan(count);
    return count;
  }

  size_t Expand() {
    const uint8_t* in = data_.data();
    const uint8_t* const inEnd = in + data_.size();
    uint8_t* out = line_.data();
    uint8_t* const outEnd = out + line_.size();
    const auto repeat = [&] {
      // A run that is longer than the space left is split: with 5 bytes free, a run of 8 writes 5
      // and keeps 3 for the next line.
      const ptrdiff_t count = std::min(repeats_, outEnd - out);
      repeats_ -= count;
      out = std::fill_n(out, count, value_);
    };

    repeat();
    while (out != outEnd && in != inEnd) {
      const uint8_t byte = *in++;
      if (byte < kPcxRun) {
        *out++ = byte;
      } else if (in != inEnd) {
        // The bytes 0xC5 0x07 stand for five sevens, and 0xC0 gives a run of none. Nothing is lost
        // by overwriting the old count, since repeats are left over only when the line is full. A
        // count at the very end of the data, with no value behind it, is dropped.
        repeats_ = byte - kPcxRun;
        value_ = *in++;
        repeat();
      }
    }
    data_ = {in, inEnd};
    return static_cast<size_t>(out - line_.data());
  }

  ConstByteSpan data_;
  const PcxHeader& header_;
  Bytes line_;
  ptrdiff_t repeats_ = 0;
  uint8_t value_ = 0;
  bool ranOut_ = false;
};

std::vector<TRGBPixel> PaletteAt(ConstByteSpan bytes) {
  ByteReader reader(bytes);
  return ReadRgbTable(reader, kPcxTrailingColors);
}

// The palette should end the data, but some files lack its mark, some have padding behind it, and
// gray ones may have none. Only the end of the pixels tells these apart.
std::vector<TRGBPixel> FindTrailingPalette(ConstByteSpan data, const PcxHeader& header) {
  if (data.size() > kTrailingPaletteSize &&
      data.last(kTrailingPaletteSize + 1)[0] == kPcxPaletteMark) {
    return PaletteAt(data.last(kTrailingPaletteSize));
  }
  LineReader lines(data, header);
  // Expands the pixels only to learn where they end.
  for (int y = 0; y < header.size.height && !lines.RanOut(); ++y) lines.Next();
  const ConstByteSpan rest = lines.Rest();
  // Tested before the mark, because a palette without one may happen to begin with the same value.
  if (rest.size() == kTrailingPaletteSize) return PaletteAt(rest);
  if (!rest.empty() && rest[0] == kPcxPaletteMark) return PaletteAt(rest.subspan(1));
  if (rest.size() > kTrailingPaletteSize) return PaletteAt(rest.last(kTrailingPaletteSize));
  // If the data ended within the pixels, a palette was probably cut off with them, so gray is
  // assumed only for complete pixels.
  Require(!lines.RanOut(), "The PCX file has lost its palette");
  return {kGrayRamp.begin(), kGrayRamp.end()};
}

std::vector<TRGBPixel> FindPalette(ConstByteSpan data, const PcxHeader& header) {
  if (header.HasTrailingPalette()) return FindTrailingPalette(data, header);
  if (header.Depth() > kDeepestHeaderPalette) return {};

  // With 1 bit, two black entries are kept as they are; only deeper images get the standard
  // colours.
  const bool blank = header.Depth() > 1 && header.colors == std::vector(kPcxHeaderColors, kBlack);
  const TRGBPixel* colors = blank ? kStandardColors : header.colors.data();
  return {colors, colors + (1 << header.Depth())};
}

void Describe(const PcxHeader& header, ConstByteSpan data, TIOParamsVals& params) {
  // Planes that together form an index are described as one sample: 4 planes of 1 bit become 4
  // bits and 1 sample, while 3 planes of 8 bits stay 8 bits and 3 samples.
  const bool indexed = header.Depth() <= kDeepestHeaderPalette;
  DescribeImage(params, header.size, indexed ? header.Depth() : header.bits,
                indexed ? 1 : header.planes);
  if (header.dpi.x != 0 && header.dpi.y != 0) params.SetDpi(header.dpi.x, header.dpi.y);
  params.PcxVersion = header.version;
  params.ColorMap = FindPalette(data, header);
}

bool CanDecode(const PcxHeader& header) {
  // ReadChannels takes one sample per pixel without looking at the length of the line, so a line
  // too short for the width must be refused here.
  if (header.lineLen < header.UsedLineLen()) return false;
  if (header.bits == 8) return header.planes == 1 || header.planes == 3 || header.planes == 4;
  return std::has_single_bit<unsigned>(header.bits) && header.planes > 0 &&
         header.Depth() <= kDeepestHeaderPalette;
}

// Turns the lines of a file into the rows of a bitmap.
class RowDecoder {
 public:
  RowDecoder(ConstByteSpan data, const PcxHeader& header, std::span<const TRGBPixel> colors)
      : header_(header),
        lines_(data, header),
        palette_(PaddedPalette(colors)),
        indexes_(header.size.width),
        samples_(header.size.width) {}

  void Read(TKvBitmap& bitmap, int y) {
    // These cases must match the pixel format that DecodePCX allocates: 1-bit for a depth of 1 and
    // RGB for the rest. Lines of 8-bit indexes already have a byte for each pixel and need no
    // unpacking.
    if (header_.Depth() == 1) return ReadBits(bitmap.Row(y).first(header_.UsedLineLen()));
    const std::span<TRGBPixel> row = bitmap.Pixels<TRGBPixel>(y);
    if (header_.Depth() > 8) return ReadChannels(row);
    ApplyPalette(row, header_.bits == 8 ? lines_.Next() : ReadIndexes(), palette_);
  }

 private:
  // The colours themselves stay in ColorMap.
  void ReadBits(ByteSpan row) {
    CopyBytes(row, lines_.Next());
    if (HasLighterFirst(palette_)) InvertBytes(row);
    // Clears the bits behind the last pixel, which the file or the inversion may have set. A width
    // of 13 leaves 3 such bits in the second byte.
    FillRowBits(row, header_.size.width, static_cast<int>(row.size() * 8), false);
  }

  // The first plane holds the lowest bits.
  ConstByteSpan ReadIndexes() {
    UnpackSamples(indexes_, lines_.Next(), header_.bits);
    // Each further plane adds its bits above those already there. With four 1-bit planes, a pixel
    // that is set in the first and third gets index 1 + 4 = 5.
    for (int shift = header_.bits; shift < header_.Depth(); shift += header_.bits) {
      UnpackSamples(samples_, lines_.Next(), header_.bits);
      std::ranges::transform(indexes_, samples_, indexes_.begin(),
                             [=](uint8_t low, uint8_t high) { return low | high << shift; });
    }
    return indexes_;
  }

  void ReadChannels(std::span<TRGBPixel> row) {
    for (const auto channel : {&TRGBPixel::Red, &TRGBPixel::Green, &TRGBPixel::Blue}) {
      const uint8_t* sample = lines_.Next().data();
      for (TRGBPixel& pixel : row) pixel.*channel = *sample++;
    }
    // The line is still read, as the next row would otherwise start one plane too early.
    if (header_.planes == 4) lines_.Next();  // Writers do not agree on what it holds.
  }

  const PcxHeader& header_;
  LineReader lines_;
  ColorTable palette_;
  Bytes indexes_;
  Bytes samples_;
};

}  // namespace

void DecodePCX(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly, int64_t dataSize) {
  AbortOnBadData(progress, [&] {
    ByteReader reader(stream);
    const PcxHeader header = ReadPcxHeader(reader);
    // A trailing palette can be found only with the data at hand, even if just the parameters are
    // wanted.
    const bool needsData = !paramsOnly || header.HasTrailingPalette();
    // The size includes the header. For a DCX page it also keeps the palette search from running
    // into the next page.
    const ConstByteSpan data = reader.TakeUpTo(needsData ? dataSize - kPcxHeaderSize : 0);
    Describe(header, data, params);
    if (paramsOnly) return;

    Require(CanDecode(header), "Unsupported PCX layout");
    Require(!data.empty(), "The PCX file has no pixels");
    // A run of up to 63 bytes takes two.
    const Density density = header.runLength
                                ? Density::Most(kPcxLongestRun / 2.0 * 8 / header.Depth())
                                : Density::Plain(header.Depth());
    // The figure for run lengths is in pixels per byte of data: 31.5 at a depth of 8, and 252 at a
    // depth of 1.
    AllocateFor(std::ssize(data), bitmap, header.size, header.Depth() == 1 ? kv1g : kv24RGB,
                density);

    RowDecoder decoder(data, header, params.ColorMap);
    RowProgress rows(progress, header.size.height);
    for (int y = 0; y < header.size.height; ++y) {
      rows.Report(y);
      decoder.Read(bitmap, y);
    }
  });
}

void DecodePCX(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  // The rest of the stream is measured before the header is read, since the size has to include
  // it.
  DecodePCX(stream, bitmap, params, progress, paramsOnly, stream.Remaining());
}

}  // namespace kovra
