// TKvBitmap: conversion between the pixel formats. Every pair goes row by row through 8-bit colour,
// except where both sides hold more than that.
#include "model/bit_rows.h"
#include "model/bitmap.h"
#include "model/quantizer.h"
#include "model/rgb_rows.h"
#include "model/threshold.h"

namespace kovra {
namespace {

// The weights add up to 1000, so equal channels keep their word: 65535 in all three gives 65535000
// / 1000 = 65535. That largest sum still fits an int, and the division drops the fraction.
constexpr uint16_t GrayWord(Rgb48Pixel p) {
  return static_cast<uint16_t>((p.red * 212 + p.green * 713 + p.blue * 75) / 1000);
}

constexpr Rgb48Pixel Gray48(uint16_t word) { return {word, word, word}; }

// The weights add up to 1, so the result has the scale of the arguments, and the caller divides it
// down to 0..1.
constexpr double Luminance(double red, double green, double blue) {
  return red * 0.2126 + green * 0.7152 + blue * 0.0722;
}

// Expects a gray from 0 to 1. The fraction is dropped, so 0.5 gives 32767 and only a full 1
// reaches 65535.
uint16_t WordOf(double gray) { return static_cast<uint16_t>(Trunc(gray * 65535)); }

// Stores convert(pixel) for every pixel that rowAt(y) yields.
template <class Rows, class Convert>
void MapRows(TKvBitmap& dest, Rows rowAt, Convert convert) {
  for (int y = 0; y < dest.GetHeight(); ++y) {
    const auto source = rowAt(y);
    using Pixel = decltype(convert(source[0]));
    // The destination's pixel type is deduced from what convert returns, so convert must return
    // exactly the type that the format of dest stores.
    std::ranges::transform(source, dest.Pixels<Pixel>(y).begin(), convert);
  }
}

// Pixel must be the type that the source's format stores. The constant true lets ConvertDeep
// report a handled pair in the same statement.
template <class Pixel, class Convert>
bool MapPixels(const TKvBitmap& source, TKvBitmap& dest, Convert convert) {
  MapRows(
      dest, [&](int y) { return source.Pixels<Pixel>(y); }, convert);
  return true;
}

// RgbRows hands out every source format as 8-bit colour, so one converter per destination is
// enough. This is also the step at which deeper sources lose their low bits.
template <class Convert>
void MapColors(const TKvBitmap& source, TKvBitmap& dest, Convert convert) {
  RgbRows colors(source);
  MapRows(
      dest, [&](int y) { return colors[y]; }, convert);
}

// False when the pair is not one of those that keep more than 8 bits.
bool ConvertDeep(const TKvBitmap& source, TKvBitmap& dest, TKvPixelFormat to) {
  const auto is = [&](TKvPixelFormat a, TKvPixelFormat b) {
    return source.GetPixelFormat() == a && to == b;
  };
  if (is(kv16g, kvRGB48)) return MapPixels<uint16_t>(source, dest, Gray48);
  if (is(kvRGB48, kv16g)) return MapPixels<Rgb48Pixel>(source, dest, GrayWord);
  if (is(kv32f, kv16g)) return MapPixels<float>(source, dest, WordOf);
  if (is(kv32f, kvRGB48)) {
    return MapPixels<float>(source, dest, [](float gray) { return Gray48(WordOf(gray)); });
  }
  if (is(kv16g, kv32f)) {
    return MapPixels<uint16_t>(source, dest, [](int w) { return static_cast<float>(w / 65535.0); });
  }
  if (is(kvRGB48, kv32f)) {
    // The brightest words come out a little above 1, which would wrap to black on the way back.
    return MapPixels<Rgb48Pixel>(source, dest, [](Rgb48Pixel p) {
      // Dividing by 256 and then 255 makes 65280 come out as 1, so 65535 would give about 1.0039
      // without the limit.
      return static_cast<float>(std::min(Luminance(p.red, p.green, p.blue) / 256 / 255, 1.0));
    });
  }
  return false;
}

void ConvertToGray(const TKvBitmap& source, TKvBitmap& dest) {
  MapColors(source, dest, [](TRGBPixel p) { return RGBPixelToGray(p); });
}

void ConvertToPalette(const TKvBitmap& source, TKvBitmap& dest) {
  // The unpacked bits are 0 or 1 and serve directly as indices, so the palette must have black
  // first and white second.
  if (source.GetPixelFormat() == kv1g) {
    dest.SetPalette(std::array{kBlack, kWhite});
    for (int y = 0; y < dest.GetHeight(); ++y) {
      UnpackSamples(dest.Pixels<uint8_t>(y), source.Row(y), 1);
    }
  } else if (source.GetChannelCount() == 1) {
    // With the gray ramp as the palette, the gray level of a pixel is also its index, and no
    // quantizing is needed.
    dest.SetPalette(kGrayRamp);
    ConvertToGray(source, dest);
  } else {
    const BitmapAs colors(source, kv24RGB);
    // The limit keeps each index within a byte and leaves at least one colour: a setting of 0
    // becomes 1, and 1000 becomes 256.
    TKvQuantizer quantizer(*colors, std::clamp(dest.QuantizeColors, 1, 256));
    dest.SetPalette(quantizer.Palette());
    for (int y = 0; y < dest.GetHeight(); ++y) {
      quantizer.IndexRow(dest.Pixels<uint8_t>(y), colors->Pixels<TRGBPixel>(y));
    }
  }
}

void ConvertToBilevel(const TKvBitmap& source, TKvBitmap& dest) {
  TKvProgressRecord silent;
  if (dest.DitherMethod == TKvDitherMethod::kThreshold) {
    ThresholdTo1Bit(source, dest, kMeanColorThreshold, silent);
  } else {
    // How near-white pixels are treated depends on where the destination keeps its rows, not on
    // the source.
    const bool onPlatform = dest.GetLocation() == kvTBitmap;
    OrderedDitherTo1Bit(source, dest, onPlatform ? NearWhite::kKeptClean : NearWhite::kDithered,
                        silent);
  }
}

void ConvertPixels(const TKvBitmap& source, TKvBitmap& dest, TKvPixelFormat to) {
  // The deep pairs must be tried before the switch, whose cases go through 8-bit colour. kvRGB48
  // to kv16g, for one, would otherwise lose the low byte of each word. An empty source leaves dest
  // as it was.
  if (source.IsEmpty() || ConvertDeep(source, dest, to)) return;
  switch (to) {
    case kvNoFormat: return;
    case kv1g: return ConvertToBilevel(source, dest);
    case kv8p: return ConvertToPalette(source, dest);
    case kv8g: return ConvertToGray(source, dest);
    case kv16g: return MapColors(source, dest, [](TRGBPixel p) { return GrayWord(RGBToRGB48(p)); });
    case kv24RGB:
      for (int y = 0; y < dest.GetHeight(); ++y) {
        RowToRgb(dest.Pixels<TRGBPixel>(y), source.GetScanline(y), 0, source.GetPixelFormat(),
                 source.Palette());
      }
      return;
    case kv32f:
      return MapColors(source, dest, [](TRGBPixel p) {
        return static_cast<float>(Luminance(p.Red, p.Green, p.Blue) / 255);
      });
    case kvCMYK: return MapColors(source, dest, [](TRGBPixel p) { return RGBToCMYK(p); });
    case kvRGB48: return MapColors(source, dest, [](TRGBPixel p) { return RGBToRGB48(p); });
    case kvCIELab: return MapColors(source, dest, RGBToCIELab);
    case kv32RGB: return MapColors(source, dest, [](TRGBPixel p) { return Rgb32Pixel{p, 255}; });
  }
}

}  // namespace

void TKvBitmap::SetPixelFormat(TKvPixelFormat format) { ConvertTo(format); }

// The new rows are built completely beside the old ones, because ConvertPixels still reads this
// bitmap while it writes. The old rows are replaced only in the last step, so an exception before
// that leaves them in place.
void TKvBitmap::ConvertTo(TKvPixelFormat format) {
  if (format == GetPixelFormat()) return;
  RequireHolds(format);
  TKvBitmap converted = NewLike(GetSize(), format);
  ConvertPixels(*this, converted, format);
  AdoptRows(std::move(converted));
}

// Converts into the format that this bitmap already has. A source of another size is ignored, and
// so is the bitmap itself.
void TKvBitmap::ConvertFrom(TKvBitmap& source) {
  if (source.GetSize() != GetSize() || &source == this) return;
  if (source.GetPixelFormat() == GetPixelFormat()) {
    CopyFromTKvBitmap(source);
  } else {
    ConvertPixels(source, *this, GetPixelFormat());
  }
  // The alpha channel is moved, not copied: the source gives it up, and if it had none, this
  // bitmap ends up without one too.
  alpha_ = std::move(source.alpha_);
}

// The copy is kept in kvMemory wherever this bitmap keeps its rows, and it is not marked as an
// alpha channel even if this one is.
TKvBitmap TKvBitmap::ConvertedCopy(TKvPixelFormat format) const {
  TKvBitmap copy = EmptyLike(kvMemory);
  copy.IsAlpha = false;
  if (format == GetPixelFormat()) return StoredLike(copy);
  copy.AllocateStorage(GetSize(), format);
  ConvertPixels(*this, copy, format);
  return copy;
}

}  // namespace kovra
