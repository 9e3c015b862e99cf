// The pixel formats, how one pixel of each lies in a row, and the colour formulas between them.
#pragma once

#include <array>
#include <initializer_list>

#include "model/arithmetic.h"
#include "platform/color.h"
#include "platform/platform_bitmap.h"

namespace kovra {

enum class TKvPixelFormat : uint8_t {
  kvNoFormat,
  kv1g,      // A set bit is white.
  kv8p,      // An index into the palette.
  kv8g,      // Also the format of every alpha channel, where 255 is opaque.
  kv16g,     // uint16_t
  kv24RGB,   // TRGBPixel
  kv32f,     // float, from 0 for black to 1 for white
  kvCMYK,    // CmykPixel
  kvRGB48,   // Rgb48Pixel
  kvCIELab,  // LabPixel
  kv32RGB,   // Rgb32Pixel
};
using enum TKvPixelFormat;

inline constexpr int kPixelFormatCount = 11;

constexpr int PixelFormatBitCount(TKvPixelFormat format) {
  constexpr std::array<int, kPixelFormatCount> kBits = {0, 1, 8, 8, 16, 24, 32, 32, 48, 24, 32};
  return kBits[static_cast<size_t>(format)];
}

constexpr int PixelFormatChannels(TKvPixelFormat format) {
  constexpr std::array<int, kPixelFormatCount> kChannels = {0, 1, 1, 1, 1, 3, 1, 4, 3, 3, 4};
  return kChannels[static_cast<size_t>(format)];
}

class PixelFormatSet {
 public:
  constexpr PixelFormatSet() = default;
  constexpr PixelFormatSet(std::initializer_list<TKvPixelFormat> formats) {
    for (const TKvPixelFormat format : formats) bits_ |= 1u << static_cast<int>(format);
  }

  constexpr bool IsEmpty() const { return bits_ == 0; }
  constexpr bool Contains(TKvPixelFormat format) const {
    return (bits_ >> static_cast<int>(format) & 1) != 0;
  }

 private:
  unsigned bits_ = 0;
};

// Complemented inks: 255 means none.
struct CmykPixel {
  uint8_t c, m, y, k;
  bool operator==(const CmykPixel&) const = default;
};

struct Rgb48Pixel {
  uint16_t red, green, blue;
  bool operator==(const Rgb48Pixel&) const = default;
};

struct LabPixel {
  uint8_t l;
  int8_t a, b;
  bool operator==(const LabPixel&) const = default;
};

struct Rgb32Pixel {
  TRGBPixel color;
  uint8_t unused;
  bool operator==(const Rgb32Pixel&) const = default;
};

// The bytes of a row, rounded up to a multiple of `alignmentBits`.
constexpr int64_t CalcRowLen(int64_t width, int bitsPerPixel, int alignmentBits = 32) {
  return (width * bitsPerPixel + alignmentBits - 1) / alignmentBits * (alignmentBits / 8);
}

// Per cent.
inline constexpr int GrayWeightRed = 21;
inline constexpr int GrayWeightGreen = 71;
inline constexpr int GrayWeightBlue = 8;

constexpr TRGBPixel MakeRGBPixel(uint8_t red, uint8_t green, uint8_t blue) {
  return {blue, green, red};
}

constexpr TRGBPixel GrayPixel(uint8_t level) { return {level, level, level}; }

constexpr bool SameRGBPixel(TRGBPixel a, TRGBPixel b) { return a == b; }

constexpr TColor RGBPixelToColor(TRGBPixel pixel) {
  return pixel.Red | pixel.Green << 8 | pixel.Blue << 16;
}

TRGBPixel ColorToRGBPixel(TColor color);

// The three bytes in memory order: blue is the low byte.
constexpr int ColorInteger(TRGBPixel pixel) {
  return pixel.Blue | pixel.Green << 8 | pixel.Red << 16;
}

constexpr uint8_t RGBPixelToGray(TRGBPixel pixel) {
  return static_cast<uint8_t>(
      (pixel.Red * GrayWeightRed + pixel.Green * GrayWeightGreen + pixel.Blue * GrayWeightBlue) /
      100);
}

// The same level, rounded: what decides which of two colours is the lighter.
inline int RoundedGray(TRGBPixel pixel) {
  return Round(
      (pixel.Red * GrayWeightRed + pixel.Green * GrayWeightGreen + pixel.Blue * GrayWeightBlue) /
      100.0);
}

// Moves `from` toward `to` by weight / 256, rounding down.
constexpr uint8_t MixBytes(int from, int to, int weight) {
  return static_cast<uint8_t>(from + ((to - from) * weight >> 8));
}

constexpr Rgb48Pixel RGBToRGB48(TRGBPixel pixel) {
  const auto word = [](int channel) { return static_cast<uint16_t>(channel * 257); };
  return {word(pixel.Red), word(pixel.Green), word(pixel.Blue)};
}

constexpr TRGBPixel RGB48ToRGB(Rgb48Pixel pixel) {
  return MakeRGBPixel(pixel.red >> 8, pixel.green >> 8, pixel.blue >> 8);
}

constexpr TRGBPixel CMYKToRGB(CmykPixel inks) {
  const auto channel = [&](unsigned ink) { return static_cast<uint8_t>(ink * inks.k / 255); };
  return MakeRGBPixel(channel(inks.c), channel(inks.m), channel(inks.y));
}

constexpr CmykPixel RGBToCMYK(TRGBPixel pixel) {
  const uint8_t k = std::max({pixel.Red, pixel.Green, pixel.Blue, uint8_t{1}});
  const auto ink = [&](unsigned channel) { return static_cast<uint8_t>(channel * 255 / k); };
  return {ink(pixel.Red), ink(pixel.Green), ink(pixel.Blue), k};
}

constexpr TRGBPixel YCbCrToRGB(int y, int cb, int cr) {
  cb -= 128;
  cr -= 128;
  return MakeRGBPixel(ClampByte((y * 1000 + 1402 * cr) / 1000),
                      ClampByte((y * 100000 - 34414 * cb - 71414 * cr) / 100000),
                      ClampByte((y * 1000 + 1772 * cb) / 1000));
}

// L* is stored times 2.5 and read as times 2.55, so white comes back as 249.
LabPixel RGBToCIELab(TRGBPixel pixel);
TRGBPixel CIELabToRGB(LabPixel lab);

// These exchange the first and third byte of every three in `dest` or `row`.
void CopySwapRedBlue(ByteSpan dest, ConstByteSpan source);
void SwapRedBlue(ByteSpan row);

// Looks up one index for every pixel of `dest`.
void ApplyPalette(std::span<TRGBPixel> dest, ConstByteSpan indexes, const ColorTable& palette);

// The given colours, followed by black.
ColorTable PaddedPalette(std::span<const TRGBPixel> colors);

// Whether a 1-bit image that shows these colours for its values 0 and 1 must have its bits turned
// round, so that the lighter one is white, as in kv1g. A value beyond the table shows black, and
// colours of one level stay as they are.
bool HasLighterFirst(std::span<const TRGBPixel> colors);

}  // namespace kovra
