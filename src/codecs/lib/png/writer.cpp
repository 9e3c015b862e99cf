/*
 * Encodes a bitmap as PNG in the form that the parameters and the pixels call for. EncodePNG
 * settles the bit depth, then PngWriter::Write picks one form: true colour, bilevel, gray or
 * paletted. Each form hands WriteFile a Layout and a function that yields row y, and WriteFile
 * sets up the header chunks before it pulls the rows through libpng. Forms that convert rows reuse
 * one buffer, so a row lasts only until the next is asked for.
 */
#include <limits>

#include "codecs/lib/png/library.h"
#include "codecs/lib/png/png.h"
#include "model/alpha_rows.h"
#include "model/bit_rows.h"
#include "model/quantizer.h"
#include "model/resolution.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

constexpr int kPaletteSize = 256;
constexpr uint8_t kTransparentIndex = 0;

// How the file stores a pixel.
struct Layout {
  int colorType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  std::vector<TRGBPixel> palette;
  bool hasTransparentEntry = false;
};

// Palettes give the nearest entry's index and grays are scaled to the file's depth: level 128
// becomes 128 * 65535 / 255 = 32896 at 16 bits, while at 1 bit only 255 gives 1. True colour is
// written at 8 bits here, so its levels pass unchanged.
png_color_16 BackgroundIn(const Layout& layout, TRGBPixel color) {
  const auto sample = [&](int level) {
    return static_cast<png_uint_16>(level * ((1 << layout.depth) - 1) / 255);
  };
  if (layout.colorType == PNG_COLOR_TYPE_PALETTE)
    return {.index = static_cast<png_byte>(NearestPaletteIndex(layout.palette, color))};
  if (layout.colorType == PNG_COLOR_TYPE_GRAY) return {.gray = sample(RGBPixelToGray(color))};
  return {.red = color.Red, .green = color.Green, .blue = color.Blue};
}

// The library repairs a keyword, unless nothing of it would be left.
bool IsUsableKeyword(std::string_view key) {
  // Only printable Latin-1 counts. Spaces do not, so a key made of nothing but spaces is refused.
  return std::any_of(key.begin(), key.end(),
                     [](uint8_t c) { return (c > 32 && c < 127) || c > 160; });
}

// Serves for one file. It keeps references to the bitmap, parameters and progress record, which
// must outlive it.
class PngWriter : PngHandles {
 public:
  PngWriter(TStream& stream, const TKvBitmap& bitmap, const TIOParamsVals& params,
            TKvProgressRecord& progress)
      : PngHandles(Use::kWrite),
        bitmap_(bitmap),
        params_(params),
        progress_(progress),
        colors_(bitmap) {
    // A channel marked Full is treated as no channel at all, which allows the smaller layouts
    // without alpha.
    if (bitmap.HasAlphaChannel() && !bitmap.AlphaChannel()->Full) alpha_ = bitmap.AlphaChannel();
    // The flush function is empty rather than null, because for null libpng falls back on its own,
    // which takes the stream pointer for a FILE.
    png_set_write_fn(
        png_, &stream,
        [](png_struct* png, png_byte* data, size_t size) {
          static_cast<TStream*>(png_get_io_ptr(png))->WriteBuffer({data, size});
        },
        [](png_struct*) {});
  }

  // The order of the tests matters. A 1-bit request wins over alpha, which is then not written,
  // and alpha wins over gray, since transparency is stored here through a palette entry. The
  // 16-bit depth takes effect only when the quantizer finds the image gray.
  void Write() {
    if (params_.SamplesPerPixel != 1) return WriteTrueColor();
    if (params_.BitsPerSample == 1) return WriteBilevel();
    if (alpha_ != nullptr) return WriteTransparentIndexes();
    TKvQuantizer quantizer(bitmap_, kPaletteSize);
    if (!quantizer.GrayScale()) return WriteIndexes(quantizer);
    return params_.BitsPerSample == 16 ? WriteGray<uint16_t>(kv16g) : WriteGray<uint8_t>(kv8g);
  }

 private:
  void WriteTrueColor() {
    if (alpha_ == nullptr) return WriteFile({}, [&](int y) { return BytesOf(colors_[y]); });
    Bytes row(BufferLength(CalcRowLen(bitmap_.GetWidth(), 32)));
    WriteFile({PNG_COLOR_TYPE_RGB_ALPHA}, [&](int y) {
      JoinAlpha(row, colors_[y], alpha_->Row(y));
      return ConstByteSpan(row);
    });
  }

  void WriteBilevel() {
    const BilevelImage image(bitmap_);
    const std::array<TRGBPixel, 2> colors = image.Colors();
    // In a 1-bit gray file 0 is black and 1 is white, so only that exact pair can do without a
    // palette. White before black, or any other two colours, needs one.
    const Layout layout = colors == std::array{kBlack, kWhite}
                              ? Layout{PNG_COLOR_TYPE_GRAY, 1}
                              : Layout{PNG_COLOR_TYPE_PALETTE, 1, {colors[0], colors[1]}};
    Bytes row(image->UsedRowLen());
    WriteFile(layout, [&](int y) {
      CopyRowBits(row, image->Row(y), 0, 0, image->GetWidth());
      return ConstByteSpan(row);
    });
  }

  template <class Sample>
  void WriteGray(TKvPixelFormat sameFormat) {
    // The scale is 1 for 8 bits and 65535 / 255 = 257 for 16, so 255 reaches exactly 65535 and 200
    // becomes 51400.
    constexpr int kScale = std::numeric_limits<Sample>::max() / 255;
    std::vector<Sample> row(bitmap_.GetWidth());
    WriteFile({PNG_COLOR_TYPE_GRAY, 8 * sizeof(Sample)}, [&](int y) -> ConstByteSpan {
      // Rows already in the file's format skip the 8-bit colours, which keeps the full precision
      // of 16-bit grays. For the others Red can stand for all three channels, as Write comes here
      // only for gray images.
      if (bitmap_.GetPixelFormat() == sameFormat) return bitmap_.Row(y);
      const std::span<const TRGBPixel> colors = colors_[y];
      for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<Sample>(colors[x].Red * kScale);
      return BytesOf(std::span(row));
    });
  }

  void WriteIndexes(TKvQuantizer& quantizer) {
    const std::span<const TRGBPixel> palette = quantizer.Palette();
    Bytes row(bitmap_.GetWidth());
    WriteFile({PNG_COLOR_TYPE_PALETTE, 8, {palette.begin(), palette.end()}},
              [&](int y) -> ConstByteSpan {
                // The bitmap's own indexes are written as they are, which relies on the
                // quantizer's palette having the same order as the bitmap's.
                if (bitmap_.GetPixelFormat() == kv8p) return bitmap_.Row(y);
                quantizer.IndexRow(row, colors_[y]);
                return row;
              });
  }

  // The first entry has the background's colour and stands for every pixel that is not opaque.
  void WriteTransparentIndexes() {
    // One entry fewer leaves room for the transparent one at index 0.
    TKvQuantizer quantizer(bitmap_, kPaletteSize - 1);
    Layout layout = {PNG_COLOR_TYPE_PALETTE, 8, {params_.PngBackground}, true};
    for (const TRGBPixel color : quantizer.Palette()) layout.palette.push_back(color);
    Bytes row(bitmap_.GetWidth());
    WriteFile(layout, [&](int y) {
      quantizer.IndexRow(row, colors_[y]);
      const ConstByteSpan alpha = alpha_->Row(y);
      // Colours moved up by one in the palette, so the quantizer's index 7 is written as 8 and its
      // highest, 254, as 255, which still fits a byte. An alpha of 254 already counts as
      // transparent.
      for (size_t x = 0; x < row.size(); ++x)
        row[x] = alpha[x] == 255 ? static_cast<uint8_t>(row[x] + 1) : kTransparentIndex;
      return ConstByteSpan(row);
    });
  }

  // `rowAt` returns a row in the file's layout, except that blue and the low byte come first.
  template <class RowSource>
  void WriteFile(const Layout& layout, RowSource rowAt) {
    // Everything that goes into chunks ahead of the image must be set before png_write_info, and
    // the header comes first because the later chunks depend on it.
    SetLayout(layout);
    SetCompression();
    SetTexts();
    png_set_pHYs(png_, info_, PixelsPerMetre(params_.DpiX), PixelsPerMetre(params_.DpiY),
                 PNG_RESOLUTION_METER);
    png_write_info(png_, info_);

    // Both act on the library's copy of the row, so the bitmap stays untouched. They have no
    // effect on layouts without colour channels or 16-bit samples.
    png_set_bgr(png_);
    png_set_swap(png_);
    // Seven when interlaced, otherwise one. The library wants the whole image again for each pass
    // and picks out the pixels itself, so an interlaced image of 100 rows asks rowAt for 700.
    const int passes = png_set_interlace_handling(png_);
    RowProgress rows(progress_, static_cast<double>(bitmap_.GetHeight()) * passes);
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < bitmap_.GetHeight(); ++y) {
        png_write_row(png_, rowAt(y).data());
        rows.Next();
      }
    }
    png_write_end(png_, nullptr);
  }

  void SetLayout(const Layout& layout) {
    png_set_IHDR(png_, info_, bitmap_.GetWidth(), bitmap_.GetHeight(), layout.depth,
                 layout.colorType, params_.PngInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    for (const TRGBPixel color : layout.palette)
      entries.push_back({color.Red, color.Green, color.Blue});
    if (!entries.empty())
      png_set_PLTE(png_, info_, entries.data(), static_cast<int>(entries.size()));
    constexpr png_byte kFirstEntryAlpha = 0;
    // One alpha value is enough: palette entries without a value in this chunk are opaque.
    if (layout.hasTransparentEntry) png_set_tRNS(png_, info_, &kFirstEntryAlpha, 1, nullptr);
    const png_color_16 background = BackgroundIn(layout, params_.PngBackground);
    png_set_bKGD(png_, info_, &background);
  }

  void SetCompression() {
    constexpr std::array kFilters = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_PAETH};
    const auto filter = static_cast<size_t>(params_.PngFilter);
    // The parameter is a position in kFilters. Any other value, including a negative one that the
    // cast makes huge, leaves the choice to the library.
    if (filter < kFilters.size()) png_set_filter(png_, PNG_FILTER_TYPE_BASE, kFilters[filter]);
    png_set_compression_level(png_, std::clamp(params_.PngCompression, 0, 9));
    png_set_compression_mem_level(png_, 9);  // A larger hash table has fewer false matches to try.
    png_set_compression_buffer_size(png_, kPngBlockSize);
  }

  void SetTexts() {
    // A key without a value, or a value without a key, is dropped.
    const size_t count = std::min(params_.PngTextKeys.size(), params_.PngTextValues.size());
    for (size_t i = 0; i < count; ++i) {
      std::string key = params_.PngTextKeys[i];
      std::string value = params_.PngTextValues[i];
      // libpng wants pointers to mutable text, hence the local copies. It makes copies of its own,
      // so these may go at the end of each turn, and it measures the value itself.
      const png_text text = {PNG_TEXT_COMPRESSION_NONE, key.data(), value.data()};
      if (IsUsableKeyword(key.c_str())) png_set_text(png_, info_, &text, 1);
    }
  }

  const TKvBitmap& bitmap_;
  const TKvBitmap* alpha_ = nullptr;  // Null when every pixel is opaque.
  const TIOParamsVals& params_;
  TKvProgressRecord& progress_;
  RgbRows colors_;
};

}  // namespace

void EncodePNG(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    // Done before the writer looks at the depth, and visible to the caller: a request for 4 bits
    // comes back as 8.
    if (params.SamplesPerPixel == 1 && params.BitsPerSample != 1 && params.BitsPerSample != 16)
      params.BitsPerSample = 8;
    PngWriter(stream, bitmap, params, progress).Write();
  });
}

}  // namespace kovra
