/*
 * Reduces images to few colours or to one bit, and repacks single rows between depths. The
 * dithered and threshold conversions fill a new bitmap through ReplaceWith1Bit, whereas
 * QuantizeBitmap recolours in place. FindTwoColors and SplitByColor together turn an image of two
 * colours into bits and a pair of colours, for ConvertTwoColorsTo1Bit and BilevelImage.
 * ConvertRowDepth needs no bitmap and works on rows of bytes.
 */
#include "proc/palette_conversion.h"

#include <cstdlib>
#include <limits>

#include "model/bit_rows.h"
#include "model/quantizer.h"
#include "model/rgb_rows.h"
#include "model/threshold.h"

namespace kovra {
namespace {

template <class Reduce>
void ReplaceWith1Bit(TKvBitmap& bitmap, Reduce reduce) {
  if (bitmap.IsEmpty() || bitmap.GetPixelFormat() != kv24RGB) return;
  TKvBitmap bits = bitmap.NewLike(bitmap.GetSize(), kv1g);
  reduce(bits);
  // The old pixels are what reduce reads, so they are replaced only after it returns.
  bitmap.TakePixels(std::move(bits));
}

// In the order in which they first appear; a single colour is given twice.
std::optional<std::array<TRGBPixel, 2>> FindTwoColors(const TKvBitmap& bitmap) {
  if (bitmap.IsEmpty()) return std::nullopt;
  RgbRows rows(bitmap);
  const TRGBPixel first = rows[0][0];
  TRGBPixel second = first;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (const TRGBPixel pixel : rows[y]) {
      // While second equals first, only one colour has been met. A third one ends the scan at
      // once.
      if (pixel == first || pixel == second) continue;
      if (second != first) return std::nullopt;
      second = pixel;
    }
  }
  return std::array{first, second};
}

TwoColorImage SplitByColor(const TKvBitmap& bitmap, std::array<TRGBPixel, 2> colors) {
  TwoColorImage image{TKvBitmap(bitmap.GetSize(), kv1g), colors};
  // Equal grays keep the order given, so the colour that FindTwoColors met first gets the clear
  // bit.
  if (RoundedGray(image.colors[1]) < RoundedGray(image.colors[0])) {
    std::swap(image.colors[0], image.colors[1]);
  }
  const TRGBPixel lighter = image.colors[1];
  RgbRows rows(bitmap);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const std::span<const TRGBPixel> row = rows[y];
    // Every colour but the lighter gets a clear bit, so the image must hold no third one.
    PackRowBits(image.bits.Row(y), bitmap.GetWidth(), [&](int x) { return row[x] == lighter; });
  }
  return image;
}

bool IsIndexDepth(int bits) { return bits == 1 || bits == 4 || bits == 8; }

bool CanRepack(int sourceBits, int destBits) {
  if (sourceBits == 32) return destBits == 24;
  if (sourceBits == 24) return destBits != 1;
  // Indexes may keep their depth or widen, as from 1 to 8. Narrowing is refused except for 8 to 1,
  // so 4 to 1 and 8 to 4 fail.
  return IsIndexDepth(sourceBits) && (destBits >= sourceBits || (sourceBits == 8 && destBits == 1));
}

}  // namespace

void QuantizeBitmap(TKvBitmap& bitmap, int numColors, std::span<TRGBPixel> palette,
                    TKvProgressRecord& progress) {
  if (bitmap.IsEmpty() || bitmap.GetPixelFormat() != kv24RGB) return;
  // Built before the loop below overwrites the pixels that the colours are derived from.
  const TKvQuantizer quantizer(bitmap, numColors);
  const std::span<const TRGBPixel> colors = quantizer.Palette();
  CopyBytes(BytesOf(palette), BytesOf(colors));

  RowProgress rows(progress, bitmap.GetHeight() + 0.5);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (TRGBPixel& pixel : bitmap.Pixels<TRGBPixel>(y)) pixel = colors[quantizer.RGBIndex(pixel)];
    rows.Next();
  }
}

void ConvertTo1BitOrdered(TKvBitmap& bitmap, TKvProgressRecord& progress) {
  ReplaceWith1Bit(bitmap, [&](TKvBitmap& bits) {
    OrderedDitherTo1Bit(bitmap, bits, NearWhite::kKeptClean, progress);
  });
}

void ConvertTo1BitThreshold(TKvBitmap& bitmap, int threshold, TKvProgressRecord& progress) {
  ReplaceWith1Bit(bitmap,
                  [&](TKvBitmap& bits) { ThresholdTo1Bit(bitmap, bits, threshold, progress); });
}

std::optional<TwoColorImage> ConvertTwoColorsTo1Bit(const TKvBitmap& bitmap) {
  const auto colors = FindTwoColors(bitmap);
  if (!colors || (*colors)[0] == (*colors)[1]) return std::nullopt;
  return SplitByColor(bitmap, *colors);
}

BilevelImage::BilevelImage(const TKvBitmap& bitmap) : bitmap_(bitmap) {
  // With copy_ left empty, the accessors return the caller's bitmap, which must outlive this
  // object.
  if (bitmap.GetPixelFormat() == kv1g) return;
  auto colors = FindTwoColors(bitmap);
  if (!colors) {
    copy_ = TwoColorImage{bitmap.ConvertedCopy(kv1g), {kBlack, kWhite}};
    return;
  }
  auto& [first, second] = *colors;
  const bool oneColor = first == second;
  // The partner decides which bit the one colour gets. Gray 40 is paired with white, so it is the
  // darker, all bits are clear and it ends up black; gray 200 is paired with black, so all bits
  // are set and it ends up white.
  if (oneColor) second = RoundedGray(first) < 128 ? kWhite : kBlack;
  copy_ = SplitByColor(bitmap, *colors);
  // Some readers pass over the palette of one bit, and would show the colour as black or white.
  if (oneColor) copy_->colors = {kBlack, kWhite};
}

int NearestPaletteIndex(std::span<const TRGBPixel> palette, TRGBPixel color) {
  int nearest = 0;
  int leastDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < palette.size(); ++i) {
    const int distance = std::abs(palette[i].Red - color.Red) +
                         std::abs(palette[i].Green - color.Green) +
                         std::abs(palette[i].Blue - color.Blue);
    // Strictly less, so that an equally near later entry does not replace the first. An empty
    // palette yields 0.
    if (distance < leastDistance) {
      leastDistance = distance;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

TBitmap ExpandTBitmap1To24(const TBitmap& source, TKvProgressRecord& progress) {
  TBitmap dest(source.GetSize(), pf24bit);
  RowProgress rows(progress, source.Height() + 0.5);
  for (int y = 0; y < source.Height(); ++y) {
    // Cut to the width, as a scan line may end in padding: five pixels fill 15 bytes of 16.
    RowToRgb(SpanOf<TRGBPixel>(dest.ScanLine(y)).first(source.Width()), source.ScanLine(y).data(),
             0, kv1g, source.Colors());
    rows.Next();
  }
  return dest;
}

size_t ConvertRowDepth(ConstByteSpan source, ByteSpan dest, int sourceBits, int destBits, int width,
                       const ColorTable& palette, TKvQuantizer* quantizer) {
  if (!IsIndexDepth(destBits) && destBits != 24) return 0;
  const auto length = static_cast<size_t>(CalcRowLen(width, destBits, 8));
  // A refused pair still returns the row's length but leaves dest as it was, while an unknown
  // target depth has already returned 0.
  if (!CanRepack(sourceBits, destBits)) return length;
  dest = dest.first(length);

  if (sourceBits == destBits) {
    CopyBytes(dest, source);
  } else if (sourceBits == 32) {
    RowToRgb(SpanOf<TRGBPixel>(dest), source.data(), 0, kv32RGB, palette);
  } else {
    // One byte for each pixel is the form between unpacking and packing, so no pair of depths
    // needs a loop of its own.
    Bytes indexes(width);
    if (sourceBits == 24) {
      // The quantizer must not be null on this path.
      quantizer->IndexRow(indexes, SpanOf<TRGBPixel>(source).first(width));
    } else {
      UnpackSamples(indexes, source, sourceBits);
    }
    if (destBits == 24) {
      ApplyPalette(SpanOf<TRGBPixel>(dest), indexes, palette);
    } else {
      PackSamples(dest, indexes, destBits);
    }
  }
  return length;
}

// Works in place, so a second call restores the row.
void SwapRedBlue48(std::span<Rgb48Pixel> row) {
  for (Rgb48Pixel& pixel : row) std::swap(pixel.red, pixel.blue);
}

void SwapPaletteRedBlue(std::span<TRGBPixel> palette) { SwapRedBlue(BytesOf(palette)); }

}  // namespace kovra
