#include <cstring>

#include "codecs/lib/png/library.h"
#include "codecs/lib/png/png.h"
#include "model/alpha_rows.h"
#include "model/resolution.h"
#include "model/size_gate.h"
#include "model/work_budget.h"

namespace kovra {
namespace {

constexpr std::string_view kSignatureStart = "\x89PNG";

// The chunks beside the image's own that are read. The library steps over all others.
constexpr png_byte kWantedChunks[] = "bKGD\0iTXt\0pHYs\0tEXt\0zTXt";
constexpr int kWantedChunkCount = sizeof kWantedChunks / 5;

// The most text, keywords and all, that is kept: libpng's own default limit for the chunks beside
// the image. Text chunks beyond it are stepped over unread, so a small file cannot make the library
// inflate gigabytes of text that no host would see.
constexpr int64_t kMostTextBytes = 8'000'000;

// Inflating text and keeping it: the most text, from chunks of 7.9 MB, took 27 ms, 3.4 ns a byte.
constexpr WorkUnits kWorkPerTextByte = 4;

bool IsText(ConstByteSpan type) {
  const std::string_view name = AsText(type);
  return name == "tEXt" || name == "zTXt" || name == "iTXt";
}

// Where the pixels of one row of one pass belong: in every `step`th column from `first` on.
struct Columns {
  size_t first = 0;
  size_t step = 1;
};

template <class Value>
void LookUp(std::span<Value> dest, Columns columns, const uint8_t* indexes,
            const std::array<Value, 256>& table) {
  for (size_t x = columns.first; x < dest.size(); x += columns.step) dest[x] = table[*indexes++];
}

void SplitRgba(std::span<TRGBPixel> colors, ByteSpan alpha, Columns columns, const uint8_t* rgba) {
  for (size_t x = columns.first; x < colors.size(); x += columns.step, rgba += 4) {
    colors[x] = MakeRGBPixel(rgba[0], rgba[1], rgba[2]);
    alpha[x] = rgba[3];
  }
}

class PngReader : PngHandles {
 public:
  explicit PngReader(TStream& stream) : PngHandles(Use::kRead), reader_(stream) {
    png_set_read_fn(png_, this, [](png_struct* png, png_byte* data, size_t size) {
      static_cast<PngReader*>(png_get_io_ptr(png))->Supply({data, size});
    });
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_AS_DEFAULT, kWantedChunks,
                                kWantedChunkCount);
    // Editors leave huge chunks of their own, which are no reason to refuse the picture.
    chunkLimit_ = static_cast<size_t>(
        std::clamp<int64_t>(reader_.Remaining(), PNG_USER_CHUNK_MALLOC_MAX, PNG_UINT_31_MAX));
    png_set_chunk_malloc_max(png_, chunkLimit_);
    // The checksum of each chunk already covers the image data.
    png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);

    png_read_info(png_, info_);
    size_ = CheckedSize(png_get_image_width(png_, info_), png_get_image_height(png_, info_));
    depth_ = png_get_bit_depth(png_, info_);
    colorType_ = png_get_color_type(png_, info_);
    channels_ = png_get_channels(png_, info_);
    interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
  }

  void Describe(TIOParamsVals& params) const {
    params.Width = size_.width;
    params.Height = size_.height;
    params.BitsPerSample = depth_;
    params.SamplesPerPixel = channels_;
    params.ColorMap = Palette();
    params.PngInterlaced = interlaced_;
    SetDpiFromPixelsPerMetre(params, png_get_x_pixels_per_meter(png_, info_),
                             png_get_y_pixels_per_meter(png_, info_));
    DescribeBackground(params);
    DescribeTexts(params);
  }

  void ReadImage(TKvBitmap& bitmap, bool native, TKvProgressRecord& progress) {
    const TKvPixelFormat format = ChooseFormat(bitmap, native);
    AllocateFor(reader_, bitmap, size_, format,
                Density::Most(kDeflateExpansion * 8 / (depth_ * channels_)));
    if (format == kv8p) {
      bitmap.SetPalette(Palette());
      bitmap.QuantizeColors = 1 << depth_;
    }

    RowProgress rows(progress, static_cast<double>(size_.height) * PassCount());
    try {
      if (format != kv24RGB || colorType_ == PNG_COLOR_TYPE_RGB) {
        ReadInPlace(bitmap, rows);
      } else if (channels_ == 1) {
        ReadIndexes(bitmap, rows);
      } else {
        ReadColorsAndAlpha(bitmap, rows);
      }
      png_read_end(png_, nullptr);
    } catch (const EndOfFile&) {
      if (progress.RowsDone == 0) throw;
    }
    if (bitmap.HasAlphaChannel()) bitmap.AlphaChannel()->UpdateFull();
  }

 private:
  struct EndOfFile : EReadError {};

  void Supply(ByteSpan buffer) {
    if (reader_.ReadOrZero(buffer) < buffer.size()) throw EndOfFile();
    if ((png_get_io_state(png_) & PNG_IO_CHUNK_HDR) != 0) CheckChunkHeader(buffer);
    // The library cannot use part of a block, so it must not ask for more than a cut file has left.
    png_set_compression_buffer_size(
        png_, static_cast<size_t>(std::clamp<int64_t>(reader_.Remaining(), 1, kPngBlockSize)));
  }

  // The library takes memory for the whole of any chunk but image data before it reads a byte.
  void CheckChunkHeader(ConstByteSpan header) {
    ByteReader fields(header, ByteOrder::kBig);
    const uint32_t length = fields.U32();
    const ConstByteSpan type = fields.Take(4);
    if (length > reader_.Remaining() && AsText(type) != "IDAT") throw EndOfFile();
    LimitText(length, type);
  }

  // Lets a text chunk through only while the text kept so far leaves room for it, and then
  // bounds what the library inflates to that room. Text after the image is never kept.
  void LimitText(uint32_t length, ConstByteSpan type) {
    SettleText();
    if (skippingText_) {
      png_set_chunk_cache_max(png_, chunksLeft_);
      skippingText_ = false;
    }
    png_set_chunk_malloc_max(png_, chunkLimit_);
    imageSeen_ = imageSeen_ || AsText(type) == "IDAT";
    if (!IsText(type)) return;

    const int64_t room = kMostTextBytes - spentTextBytes_;
    if (imageSeen_ || length >= room) {
      // At a count of one, the library steps over every text chunk.
      chunksLeft_ = png_get_chunk_cache_max(png_);
      png_set_chunk_cache_max(png_, 1);
      skippingText_ = true;
      return;
    }
    png_set_chunk_malloc_max(png_, static_cast<size_t>(room));
    const double most = AsText(type) == "tEXt" ? length : length * kDeflateExpansion;
    grantedTextBytes_ = static_cast<int64_t>(std::min<double>(room, most));
    CallBudget().Spend(grantedTextBytes_, kWorkPerTextByte);
  }

  // Counts what the last text chunk let through cost: its text if the library kept it, or else
  // as much as the library may have inflated before it gave up.
  void SettleText() {
    if (grantedTextBytes_ == 0) return;
    png_text* texts = nullptr;
    const int count = png_get_text(png_, info_, &texts, nullptr);
    if (count == textsCounted_) spentTextBytes_ += grantedTextBytes_;
    for (const png_text& text : std::span(texts, count).subspan(textsCounted_)) {
      spentTextBytes_ += std::strlen(text.key) + text.text_length + text.itxt_length;
    }
    textsCounted_ = count;
    grantedTextBytes_ = 0;
  }

  bool IsPaletted() const { return colorType_ == PNG_COLOR_TYPE_PALETTE; }
  int PassCount() const { return interlaced_ ? PNG_INTERLACE_ADAM7_PASSES : 1; }

  std::vector<TRGBPixel> Palette() const {
    png_color* entries = nullptr;
    int count = 0;
    if (IsPaletted()) png_get_PLTE(png_, info_, &entries, &count);
    std::vector<TRGBPixel> colors;
    for (const png_color& entry : std::span(entries, count))
      colors.push_back(MakeRGBPixel(entry.red, entry.green, entry.blue));
    return colors;
  }

  // The alpha values of the first indexes. Palettes of more than one bit have them, and so do the
  // grays of 2 and 4 bits, of which one can be transparent.
  Bytes IndexAlpha() const {
    png_byte* values = nullptr;
    int count = 0;
    png_color_16* key = nullptr;
    if (depth_ == 1 || png_get_tRNS(png_, info_, &values, &count, &key) == 0) return {};
    if (IsPaletted()) return Bytes(values, values + count);
    if (depth_ >= 8) return {};

    const int white = (1 << depth_) - 1;
    Bytes alpha((key->gray & white) * 255 / white + 1, 255);
    alpha.back() = 0;
    return alpha;
  }

  void DescribeBackground(TIOParamsVals& params) const {
    png_color_16* color = nullptr;
    if (png_get_bKGD(png_, info_, &color) == 0) return;
    const int white = IsPaletted() ? 255 : (1 << depth_) - 1;
    const auto level = [&](int sample) { return ClampByte(sample * 255 / white); };
    params.PngBackground = MakeRGBPixel(level(color->red), level(color->green), level(color->blue));
  }

  void DescribeTexts(TIOParamsVals& params) const {
    png_text* texts = nullptr;
    const int count = png_get_text(png_, info_, &texts, nullptr);
    params.PngTextKeys.clear();
    params.PngTextValues.clear();
    for (const png_text& text : std::span(texts, count)) {
      params.PngTextKeys.emplace_back(text.key);
      params.PngTextValues.emplace_back(text.text);
    }
  }

  TKvPixelFormat ChooseFormat(const TKvBitmap& bitmap, bool native) const {
    if (colorType_ == PNG_COLOR_TYPE_GRAY && depth_ == 1) return kv1g;
    if (!native || channels_ > 1 || depth_ < 8) return kv24RGB;
    const TKvPixelFormat format = IsPaletted() ? kv8p : depth_ == 8 ? kv8g : kv16g;
    return bitmap.CanHold(format) ? format : kv24RGB;
  }

  // The library writes straight into the bitmap, where the passes of an interlaced file add up.
  void ReadInPlace(TKvBitmap& bitmap, RowProgress& rows) {
    if (bitmap.GetPixelFormat() == kv16g) {
      png_set_swap(png_);
    } else if (bitmap.GetPixelFormat() == kv24RGB) {
      png_set_strip_16(png_);
      png_set_bgr(png_);
    }
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    for (int pass = 0; pass < PassCount(); ++pass) {
      for (int y = 0; y < size_.height; ++y) {
        png_read_row(png_, bitmap.GetScanline(y), nullptr);
        rows.Next();
      }
    }
  }

  // Gray levels are indexes into the ramp.
  void ReadIndexes(TKvBitmap& bitmap, RowProgress& rows) {
    png_set_strip_16(png_);
    png_set_packing(png_);
    if (!IsPaletted()) png_set_expand_gray_1_2_4_to_8(png_);
    const ColorTable palette = IsPaletted() ? PaddedPalette(Palette()) : kGrayRamp;
    std::array<uint8_t, 256> opacity;
    opacity.fill(255);
    TKvBitmap* alpha = CopyBytes(opacity, IndexAlpha()) > 0 ? NewAlphaChannel(bitmap) : nullptr;
    ForEachPassRow(rows, [&](int y, Columns columns, const uint8_t* indexes) {
      LookUp(bitmap.Pixels<TRGBPixel>(y), columns, indexes, palette);
      if (alpha != nullptr) LookUp(alpha->Pixels<uint8_t>(y), columns, indexes, opacity);
    });
  }

  void ReadColorsAndAlpha(TKvBitmap& bitmap, RowProgress& rows) {
    png_set_strip_16(png_);
    png_set_gray_to_rgb(png_);
    TKvBitmap* alpha = NewAlphaChannel(bitmap);
    ForEachPassRow(rows, [&](int y, Columns columns, const uint8_t* rgba) {
      SplitRgba(bitmap.Pixels<TRGBPixel>(y), alpha->Row(y), columns, rgba);
    });
  }

  // Each pass is taken as the small image that it is, so interlacing needs no second image buffer.
  template <class RowStorer>
  void ForEachPassRow(RowProgress& rows, RowStorer store) {
    png_read_update_info(png_, info_);
    Bytes row(png_get_rowbytes(png_, info_));
    for (int pass = 0; pass < PassCount(); ++pass) {
      Columns columns;
      if (interlaced_) {
        columns.first = PNG_PASS_START_COL(pass);
        columns.step = PNG_PASS_COL_OFFSET(pass);
      }
      const bool hasColumns = columns.first < static_cast<size_t>(size_.width);
      for (int y = 0; y < size_.height; ++y) {
        if (hasColumns && (!interlaced_ || PNG_ROW_IN_INTERLACE_PASS(y, pass))) {
          png_read_row(png_, row.data(), nullptr);
          store(y, columns, row.data());
        }
        rows.Next();
      }
    }
  }

  ByteReader reader_;
  size_t chunkLimit_ = 0;
  bool imageSeen_ = false;
  bool skippingText_ = false;
  png_uint_32 chunksLeft_ = 0;
  int textsCounted_ = 0;
  int64_t grantedTextBytes_ = 0;
  int64_t spentTextBytes_ = 0;
  Size size_;
  int depth_ = 0;
  int colorType_ = 0;
  int channels_ = 0;
  bool interlaced_ = false;
};

}  // namespace

bool DetectPNG(TStream& stream) {
  return AsText(PeekBytes(stream, kSignatureStart.size())) == kSignatureStart;
}

void DecodePNG(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    PngReader reader(stream);
    reader.Describe(params);
    if (!paramsOnly) reader.ReadImage(bitmap, params.NativePixelFormat, progress);
  });
}

}  // namespace kovra
