/*
 * Paints or inverts pixels in place, choosing the method by pixel format. The rectangle functions
 * hand a small operation to ChangeAreaRows or ChangeAreaPixels, which run it over the area;
 * palette inversion and InvertBitmapWords work on the whole image.
 */
#include "proc/fill.h"

#include "model/bit_rows.h"
#include "proc/area_rows.h"

namespace kovra {
namespace {

constexpr TRGBPixel Inverse(TRGBPixel color) {
  return MakeRGBPixel(255 - color.Red, 255 - color.Green, 255 - color.Blue);
}

// Needs a non-empty area. For columns 3 up to 13, bytes 0 and 1 are inverted whole; then the masks
// 0xE0 and 0x07 restore columns 0 to 2 and 13 to 15. When both ends share a byte, both masks apply
// to it.
void ToggleBits(ByteSpan row, Rect area) {
  const int first = area.left / 8;
  const int last = (area.right - 1) / 8;
  InvertBytes(row.subspan(first, last - first + 1));
  // The bits of the two outer bytes that lie outside the area are toggled back.
  row[first] ^= static_cast<uint8_t>(0xFF00 >> area.left % 8);
  row[last] ^= static_cast<uint8_t>(0x7F >> (area.right - 1) % 8);
}

void InvertPalette(TKvBitmap& bitmap) {
  ColorTable palette = bitmap.Palette();
  for (TRGBPixel& entry : palette) entry = Inverse(entry);
  bitmap.SetPalette(palette);
}

// Complementing bytes also inverts 16-bit samples, whatever their byte order: 0x1234 becomes
// 0xEDCB, which is 65535 - 0x1234.
void InvertSamples(TKvBitmap& bitmap, Rect area, TKvProgressRecord& progress) {
  const size_t pixelBytes = bitmap.GetBitCount() / 8;
  ChangeAreaRows(bitmap, area, progress, [&](ByteSpan row, Rect inside) {
    InvertBytes(row.subspan(inside.left * pixelBytes, inside.Width() * pixelBytes));
  });
}

}  // namespace

void FillBitmapRect(TKvBitmap& bitmap, Rect area, TRGBPixel color, TKvProgressRecord& progress) {
  if (bitmap.GetPixelFormat() == kv24RGB) {
    ChangeAreaPixels<TRGBPixel>(bitmap, area, progress, [&](TRGBPixel& pixel) { pixel = color; });
  } else if (bitmap.GetPixelFormat() == kv1g) {
    TKvProgressRecord silent = progress.Silent();
    ChangeAreaRows(bitmap, area, silent, [&](ByteSpan row, Rect inside) {
      FillRowBits(row, inside.left, inside.right, color.Red != 0);
    });
  }
}

void NegativeRect(TKvBitmap& bitmap, Rect area, TKvProgressRecord& progress) {
  switch (bitmap.GetPixelFormat()) {
    case kvNoFormat: return;
    case kv1g: return ChangeAreaRows(bitmap, area, progress, ToggleBits);
    case kv8p: return InvertPalette(bitmap);
    case kv8g:
    case kv16g:
    case kv24RGB:
    case kvRGB48: return InvertSamples(bitmap, area, progress);
    case kv32f:
      return ChangeAreaPixels<float>(bitmap, area, progress,
                                     [](float& level) { level = 1 - level; });
    // Inks and Lab values are inverted by way of 8-bit RGB, so a second negative may not restore
    // them exactly.
    case kvCMYK:
      return ChangeAreaPixels<CmykPixel>(bitmap, area, progress, [](CmykPixel& inks) {
        inks = RGBToCMYK(Inverse(CMYKToRGB(inks)));
      });
    case kvCIELab:
      return ChangeAreaPixels<LabPixel>(bitmap, area, progress, [](LabPixel& lab) {
        lab = RGBToCIELab(Inverse(CIELabToRGB(lab)));
      });
    case kv32RGB:
      // Only the colour is inverted; InvertSamples would change the fourth byte too.
      return ChangeAreaPixels<Rgb32Pixel>(
          bitmap, area, progress, [](Rgb32Pixel& pixel) { pixel.color = Inverse(pixel.color); });
  }
}

void InvertBitmapWords(TKvBitmap& bitmap) {
  if (bitmap.IsEmpty()) return;
  bitmap.Full = false;
  for (int y = 0; y < bitmap.GetHeight(); ++y) InvertBytes(bitmap.Row(y));
}

}  // namespace kovra
