/*
 * Turns rows of each pixel format into colours, one row at a time. RowToRgb picks the conversion
 * by format, and RgbRows calls it for whole rows, except that 24-bit rows are handed out directly
 * from the bitmap without a copy.
 */
#include "model/rgb_rows.h"

#include "model/bit_rows.h"

namespace kovra {
namespace {

// `first` counts pixels, not bytes, and the length of `dest` alone decides how many are read, so
// the row must reach that far.
template <class Pixel, class ToColor>
void Convert(std::span<TRGBPixel> dest, const uint8_t* row, int first, ToColor toColor) {
  const Pixel* source = reinterpret_cast<const Pixel*>(row) + first;
  for (TRGBPixel& color : dest) color = toColor(*source++);
}

void ExpandBits(std::span<TRGBPixel> dest, const uint8_t* row, int first) {
  static constexpr auto kEightPixels = [] {
    std::array<std::array<TRGBPixel, 8>, 256> table{};
    for (size_t byte = 0; byte < 256; ++byte) {
      for (size_t i = 0; i < 8; ++i) table[byte][i] = (byte & BitMaskTable[i]) ? kWhite : kBlack;
    }
    return table;
  }();

  const int count = static_cast<int>(dest.size());
  int x = 0;
  // The table serves whole bytes only, so it needs a start on a byte boundary. From column 8, 20
  // pixels take bytes 1 and 2 from the table and the last 4 bit by bit; from column 3 all go bit
  // by bit.
  if (first % 8 == 0) {
    for (; x + 8 <= count; x += 8) std::ranges::copy(kEightPixels[row[(first + x) / 8]], &dest[x]);
  }
  for (; x < count; ++x) dest[x] = GetRowBit(row, first + x) ? kWhite : kBlack;
}

}  // namespace

void RowToRgb(std::span<TRGBPixel> dest, const uint8_t* row, int first, TKvPixelFormat format,
              const ColorTable& palette) {
  switch (format) {
    case kvNoFormat: std::ranges::fill(dest, kBlack); return;
    case kv1g: return ExpandBits(dest, row, first);
    case kv8p: return ApplyPalette(dest, {row + first, dest.size()}, palette);
    case kv8g: return Convert<uint8_t>(dest, row, first, [](uint8_t g) { return GrayPixel(g); });
    case kv16g:
      return Convert<uint16_t>(dest, row, first, [](uint16_t g) { return GrayPixel(g >> 8); });
    case kv24RGB: return Convert<TRGBPixel>(dest, row, first, [](TRGBPixel p) { return p; });
    // Truncated, not rounded: 0.5 gives 127.
    case kv32f:
      return Convert<float>(dest, row, first, [](double g) {
        return GrayPixel(static_cast<uint8_t>(Trunc(g * 255)));
      });
    case kvCMYK:
      return Convert<CmykPixel>(dest, row, first, [](CmykPixel p) { return CMYKToRGB(p); });
    case kvRGB48:
      return Convert<Rgb48Pixel>(dest, row, first, [](Rgb48Pixel p) { return RGB48ToRGB(p); });
    case kvCIELab: return Convert<LabPixel>(dest, row, first, CIELabToRGB);
    case kv32RGB:
      return Convert<Rgb32Pixel>(dest, row, first, [](Rgb32Pixel p) { return p.color; });
  }
}

RgbRows::RgbRows(const TKvBitmap& bitmap) : bitmap_(bitmap) {
  // The buffer is sized once, so the bitmap must keep its format and width, and outlive this
  // object.
  if (bitmap.GetPixelFormat() != kv24RGB) converted_.resize(static_cast<size_t>(bitmap.GetWidth()));
}

std::span<const TRGBPixel> RgbRows::operator[](int y) {
  const TKvPixelFormat format = bitmap_.GetPixelFormat();
  if (format == kv24RGB) return bitmap_.Pixels<TRGBPixel>(y);
  // Every converted row overwrites the one before it in the same buffer.
  RowToRgb(converted_, bitmap_.GetScanline(y), 0, format, bitmap_.Palette());
  return converted_;
}

}  // namespace kovra
