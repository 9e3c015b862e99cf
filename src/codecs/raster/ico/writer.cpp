/*
 * Writes a bitmap as an icon file with one image for each size asked for. EncodeICO scales a copy
 * of the bitmap to each size, has an ImageEncoder turn the result into bytes and notes an entry
 * for it. The images gather in memory, because the directory stands before them and needs their
 * lengths, so nothing reaches the stream until all are done. The parameters also carry results
 * back, such as the colour map of an indexed image.
 */
#include "codecs/raster/bmp/header.h"
#include "codecs/raster/ico/directory.h"
#include "codecs/raster/ico/ico.h"
#include "model/alpha_rows.h"
#include "model/bit_rows.h"
#include "model/quantizer.h"
#include "model/resolution.h"
#include "model/rgb_rows.h"
#include "proc/palette_conversion.h"
#include "proc/resample.h"

namespace kovra {
namespace {

constexpr int kLongestSide = 256;
constexpr size_t kColorsUsedOffset = 32;

// A count of 0 takes the depth from the parameters: 8 bits in 3 samples give 24 and in 4 samples
// 32, one sample of 4 bits gives 4, and a layout not covered gives 8. Other counts that are not
// offered, such as 16, become 24.
int ChooseBitCount(int wanted, const TIOParamsVals& params) {
  if (wanted == 1 || wanted == 4 || wanted == 8 || wanted == 32) return wanted;
  if (wanted != 0) return 24;
  const int bits = params.BitsPerSample;
  const int samples = params.SamplesPerPixel;
  if (bits == 8 && (samples == 3 || samples == 4)) return bits * samples;
  return samples == 1 && (bits == 1 || bits == 4) ? bits : 8;
}

TKvBitmap Scaled(TKvBitmap& source, Size size) {
  Require(!size.IsEmpty() && std::max(size.width, size.height) <= kLongestSide,
          "Impossible icon size");
  TKvBitmap scaled(size, source.GetPixelFormat(), kvMemory);
  TKvProgressRecord silent;
  ResampleBitmap(source, scaled, source.GetPixelFormat() == kv1g ? rfNone : rfFastLinear, silent);
  return scaled;
}

// Makes the bytes of one image: its header, its colour rows and its mask.
class ImageEncoder {
 public:
  ImageEncoder(TKvBitmap image, int bitCount, TIOParamsVals& params)
      : image_(std::move(image)),
        alpha_(*image_.GetAlphaChannel()),
        colors_(image_),
        params_(params),
        bitCount_(bitCount),
        width_(image_.GetWidth()) {}

  Bytes Encode() {
    if (bitCount_ == 1) {
      WriteBilevel();
    } else if (bitCount_ <= 8) {
      WriteIndexes();
    } else {
      WriteColors();
    }
    WriteRows(1, [&](ByteSpan row, int y) {
      if (bitCount_ != 24) PackRowBits(row, width_, [&](int x) { return IsHidden(x, y); });
    });
    return out_.Release();
  }

 private:
  // The mask has one bit for each pixel, so any opacity below 255 counts as hidden, even 254.
  bool IsHidden(int x, int y) const { return alpha_.GetPixel8(x, y) != 255; }

  // A masked pixel must be black, or it would change the screen beneath it.
  void WriteBilevel() {
    const BilevelImage bits(image_);
    WriteHeader({kBlack, kWhite});
    WriteRows(1, [&](ByteSpan row, int y) {
      const uint8_t* source = bits->GetScanline(y);
      PackRowBits(row, width_, [&](int x) { return GetRowBit(source, x) && !IsHidden(x, y); });
    });
  }

  // The first index is kept for that black.
  void WriteIndexes() {
    // Asks for one colour fewer than the depth holds: 15 at 4 bits, 255 at 8.
    TKvQuantizer quantizer(image_, (1 << bitCount_) - 1);
    std::vector<TRGBPixel> palette(quantizer.Palette().begin(), quantizer.Palette().end());
    // The caller's map has the black last, while the file's table has it first. Each indexed image
    // overwrites the map, so that of the last one stays.
    params_.ColorMap = palette;
    params_.ColorMap.push_back(kBlack);
    palette.insert(palette.begin(), kBlack);
    WriteHeader(std::move(palette));

    Bytes indexes(width_);
    WriteRows(bitCount_, [&](ByteSpan row, int y) {
      quantizer.IndexRow(indexes, colors_[y]);
      // The black at the front moves every colour up by one. At 8 bits the highest index, 254,
      // becomes 255 and still fits a byte.
      for (int x = 0; x < width_; ++x) indexes[x] = IsHidden(x, y) ? 0 : indexes[x] + 1;
      PackSamples(row, indexes, bitCount_);
    });
  }

  void WriteColors() {
    WriteHeader({});
    WriteRows(bitCount_, [&](ByteSpan row, int y) {
      if (bitCount_ == 32) return JoinAlpha(row, colors_[y], alpha_.Row(y));
      CopyBytes(row, BytesOf(colors_[y]));
    });
  }

  void WriteHeader(std::vector<TRGBPixel> palette) {
    const Size size = image_.GetSize();
    const int64_t imageSize = size.height * CalcRowLen(width_, bitCount_) + size.Area() / 8;
    WriteBmpHeader(out_, {.size = {size.width, 2 * size.height},
                          .bitCount = bitCount_,
                          .imageSize = bitCount_ <= 8 ? static_cast<uint32_t>(imageSize) : 0,
                          .pixelsPerMetreX = PixelsPerMetre(params_.DpiX),
                          .pixelsPerMetreY = PixelsPerMetre(params_.DpiY),
                          .colors = std::move(palette)});
    out_.PatchU32(kColorsUsedOffset, 0);  // An icon's table is always a full one.
  }

  template <class RowFiller>
  void WriteRows(int bits, RowFiller fillRow) {
    Bytes row(static_cast<size_t>(CalcRowLen(width_, bits)));
    for (int y = image_.GetHeight() - 1; y >= 0; --y) {
      fillRow(row, y);
      out_.Append(row);
    }
  }

  // Must be declared before alpha_ and colors_, which are built from it in the order of
  // declaration.
  TKvBitmap image_;
  const TKvBitmap& alpha_;
  RgbRows colors_;
  TIOParamsVals& params_;
  int bitCount_;
  int width_;
  ByteWriter out_;
};

// Up to 8 bits the planes and the bit count stay 0, and BitCountOf in the reader falls back on the
// colour count. At 8 bits 256 does not fit that byte, so 255 is written.
IconEntry EntryFor(Size size, int bitCount) {
  if (bitCount > 8) return {.size = size, .planes = 1, .bitCount = bitCount};
  return {.size = size, .colorCount = std::min<int>(1 << bitCount, UINT8_MAX)};
}

}  // namespace

void EncodeICO(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, std::span<const Size> sizes,
               std::span<const int> bitCounts) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    params.ColorMap.clear();
    TKvBitmap source;  // Resampling changes the colour of transparent pixels.
    source.Assign(bitmap);
    if (source.GetPixelFormat() == kv1g) {
      // Makes ChooseBitCount answer 1 when the count asked for is 0.
      params.BitsPerSample = params.SamplesPerPixel = 1;
    } else {
      source.SetPixelFormat(kv24RGB);
    }

    const int count = static_cast<int>(std::min(sizes.size(), bitCounts.size()));
    Require(count > 0, "An icon needs a size");
    std::vector<IconEntry> entries;
    ByteWriter images;
    RowProgress done(progress, count);
    for (int i = 0; i < count; ++i) {
      done.Report(i);
      const int bitCount = ChooseBitCount(bitCounts[i], params);
      const Bytes image = ImageEncoder(Scaled(source, sizes[i]), bitCount, params).Encode();
      IconEntry& entry = entries.emplace_back(EntryFor(sizes[i], bitCount));
      // Must be taken before the image is appended. With 2 images the first begins at 6 + 2 * 16 =
      // 38, and the second at 38 plus the length of the first.
      entry.offset = kIconHeaderSize + count * kIconEntrySize + std::ssize(images.Data());
      entry.byteCount = std::ssize(image);
      images.Append(image);
    }

    ByteWriter file;
    WriteIconDirectory(file, entries);
    file.Append(images.Data()).WriteTo(stream);
  });
}

void EncodeICO(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  // If the very first width is 0 the list is empty, and the other EncodeICO fails for want of a
  // size. The bit counts may outnumber the sizes, as the shorter list decides.
  const auto end = std::ranges::find_if(params.IcoSizes, [](Size size) { return size.width <= 0; });
  EncodeICO(stream, bitmap, params, progress, {params.IcoSizes.begin(), end}, params.IcoBitCount);
}

}  // namespace kovra
