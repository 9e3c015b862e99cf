/*
 * Converts colours between RGB and L*a*b* and works on whole rows and palettes. The way to L*a*b*
 * goes from byte levels to linear light, then to X, Y and Z relative to white, then through
 * LabCurve; the way back undoes these steps in reverse. The row routines stop at the shorter of
 * their two spans.
 */
#include "model/pixel.h"

#include <cmath>

namespace kovra {
namespace {

// Below this share of white, L*a*b* runs on a straight line instead of the cube root.
constexpr double kLabKnee = 0.008856;
constexpr double kLabSlope = 7.787;
constexpr double kWhiteX = 0.95047;

// The table is built on the first call. Levels 0 to 10 take the straight part, as 10 / 255 is
// 0.0392; from 11 on the power applies.
double LinearOf(uint8_t level) {
  static const auto kLinear = [] {
    std::array<double, 256> table{};
    for (size_t i = 0; i < table.size(); ++i) {
      const double c = static_cast<double>(i) / 255;
      table[i] = c <= 0.03928 ? c / 12.92 : DoublePower((c + 0.055) / 1.055, 2.4);
    }
    return table;
  }();
  return kLinear[level];
}

// Colours outside the RGB range are expected here: a negative value takes the straight part, so no
// power of it is taken, and the clamp makes it 0.
uint8_t LevelOf(double linear) {
  const double c =
      linear <= 0.0031308 ? 12.92 * linear : 1.055 * DoublePower(linear, 1 / 2.4) - 0.055;
  return ClampByte(Round(c * 255));
}

// The two branches meet at the knee, where both give about 0.2069.
double LabCurve(double t) {
  return t > kLabKnee ? DoublePower(t, 1.0 / 3) : kLabSlope * t + 16.0 / 116;
}

double InverseLabCurve(double f) {
  const double cube = f * f * f;
  return cube <= kLabKnee ? (f - 0.13793103448) / kLabSlope : cube;
}

}  // namespace

TRGBPixel ColorToRGBPixel(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return MakeRGBPixel(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF);
}

LabPixel RGBToCIELab(TRGBPixel pixel) {
  const double r = LinearOf(pixel.Red);
  const double g = LinearOf(pixel.Green);
  const double b = LinearOf(pixel.Blue);
  const double y = 0.212671 * r + 0.71516 * g + 0.072169 * b;
  // Dividing X, and Z below, by the value for white makes the three curve results nearly equal for
  // a grey, so a and b come out near 0.
  const double fx = LabCurve((0.412453 * r + 0.35758 * g + 0.180423 * b) / kWhiteX);
  const double fy = LabCurve(y);
  const double fz = LabCurve((0.019334 * r + 0.119193 * g + 0.950227 * b) / 1.088883);
  const double lightness = y > kLabKnee ? 116 * fy - 16 : 903.3 * y;
  return {static_cast<uint8_t>(Trunc(lightness * 2.5)), static_cast<int8_t>(Trunc(500 * (fx - fy))),
          static_cast<int8_t>(Trunc(200 * (fy - fz)))};
}

TRGBPixel CIELabToRGB(LabPixel lab) {
  const double fy = (lab.l * 0.39215686275 + 16) / 116;
  const double x = InverseLabCurve(fy + lab.a / 500.0) * kWhiteX;
  const double y = InverseLabCurve(fy);
  const double z = InverseLabCurve(fy - lab.b / 200.0) * 1.08883;
  return MakeRGBPixel(LevelOf(3.2406 * x - 1.5372 * y - 0.4986 * z),
                      LevelOf(-0.9689 * x + 1.8758 * y + 0.0415 * z),
                      LevelOf(0.0557 * x - 0.204 * y + 1.057 * z));
}

void CopySwapRedBlue(ByteSpan dest, ConstByteSpan source) {
  const size_t size = std::min(dest.size(), source.size());
  uint8_t* out = dest.data();
  const uint8_t* in = source.data();
  // One or two bytes left over at the end are not written: of 8 bytes, 6 are handled. Saving the
  // first byte lets `dest` and `source` be the same row.
  for (size_t i = 0; i + 3 <= size; i += 3) {
    const uint8_t first = in[i];
    out[i] = in[i + 2];
    out[i + 1] = in[i + 1];
    out[i + 2] = first;
  }
}

void SwapRedBlue(ByteSpan row) {
  for (TRGBPixel& pixel : SpanOf<TRGBPixel>(row)) std::swap(pixel.Red, pixel.Blue);
}

void ApplyPalette(std::span<TRGBPixel> dest, ConstByteSpan indexes, const ColorTable& palette) {
  const uint8_t* index = indexes.data();
  // With fewer indexes than pixels, the remaining pixels keep their colours.
  for (TRGBPixel& pixel : dest.first(std::min(dest.size(), indexes.size()))) {
    pixel = palette[*index++];
  }
}

ColorTable PaddedPalette(std::span<const TRGBPixel> colors) {
  ColorTable palette{};
  // Colours beyond the size of the table are dropped.
  std::copy_n(colors.begin(), std::min(colors.size(), palette.size()), palette.begin());
  return palette;
}

// White as the only colour compares 255 with 0 and gives true; an empty table compares 0 with 0
// and gives false.
bool HasLighterFirst(std::span<const TRGBPixel> colors) {
  const auto level = [&](size_t value) {
    return value < colors.size() ? RoundedGray(colors[value]) : 0;
  };
  return level(0) > level(1);
}

}  // namespace kovra
