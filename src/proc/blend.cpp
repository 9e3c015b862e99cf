/*
 * Blends a row of drawn pixels into the row beneath, which is overwritten with the result.
 * BlendRow picks the rule by operation. Formulas that treat the three channels alike run over the
 * plain bytes of both rows, while the other operations copy one channel or exchange components in
 * HSL. Many formulas are the same helper with the two values swapped or with another gain, so a
 * change to Dodge also reaches Burn, SoftDodge and the operations built on them.
 */
#include "proc/blend.h"

#include <cmath>

#include "model/cosine_table.h"
#include "proc/hsl.h"

namespace kovra {
namespace {

// In all formulas s is the value that is drawn and d the one beneath it.

int Screen(int s, int d, int shift) { return 255 - ((255 - s) * (255 - d) >> shift); }

// Darkens or lightens, as `chooser` is dark or light.
int MultiplyOrScreen(int chooser, int other) {
  // Each half of the chooser's range is stretched to the full one, so the shift is 7 and not 8. A
  // chooser of 64 with 200 gives 12800 >> 7 = 100; a chooser of 192 gives 255 - (63 * 55 >> 7) =
  // 228.
  return chooser < 128 ? chooser * other >> 7 : Screen(chooser, other, 7);
}

// Both branches give d when s is one half, so the curve has no jump there. For d = 64 the result
// runs from 16 at s = 0, the square, to 127 at s = 255, the square root.
int SoftLight(int source, int dest) {
  const double s = source / 255.0;
  const double d = dest / 255.0;
  const double light =
      s >= 0.5 ? std::sqrt(d) * (2 * s - 1) + 2 * d * (1 - s) : d * d * (1 - 2 * s) + 2 * s * d;
  return Trunc(light * 255);
}

int MultiplyScreenMix(int s, int d) {
  const int product = s * d >> 8;
  // Moves from the product towards the screen value as d grows. With both values at 128, the
  // product is 64, the screen value 192 and the result 128.
  return product + (d * (Screen(s, d, 8) - product) >> 8);
}

// The test for 255 avoids a division by zero, and makes even a value of 0 white. Otherwise a value
// of 100 by 128 at gain 256 gives 25600 / 127 = 201.
int Dodge(int value, int by, int gain) {
  return by == 255 ? 255 : std::min(value * gain / (255 - by), 255);
}

// Dodges the negatives and inverts the result. 200 by 128 at gain 256 dodges 55 by 127, which is
// 110, and returns 145. Where by is 0 the result is 0.
int Burn(int value, int by, int gain) { return 255 - Dodge(255 - value, 255 - by, gain); }

// Half the usual gain keeps the two branches in their own halves of the range, except that by =
// 255 with value 0 gives 255. 100 and 100 give 12800 / 155 = 82, while 200 and 100 go through Burn
// and give 156.
int SoftDodge(int value, int by) {
  return value + by < 256 ? Dodge(value, by, 128) : Burn(by, value, 128);
}

// Only the low byte of a formula's result counts.
template <class Formula>
void BlendChannels(ConstByteSpan source, ByteSpan dest, Formula formula) {
  const uint8_t* s = source.data();
  // The destination sets the number of steps, so the source must be at least as long.
  for (uint8_t& d : dest) d = static_cast<uint8_t>(formula(*s++, d));
}

void TakeChannel(std::span<const TRGBPixel> source, std::span<TRGBPixel> dest,
                 uint8_t TRGBPixel::*channel) {
  for (size_t x = 0; x < dest.size(); ++x) dest[x].*channel = source[x].*channel;
}

void TakeHsl(std::span<const TRGBPixel> source, std::span<TRGBPixel> dest,
             std::initializer_list<double HslColor::*> components) {
  // Components that are not listed keep the destination's values. Each pixel makes the trip
  // through HSL and back.
  for (size_t x = 0; x < dest.size(); ++x) {
    const HslColor drawn = RGBToHSL(source[x]);
    HslColor result = RGBToHSL(dest[x]);
    for (const auto component : components) result.*component = drawn.*component;
    dest[x] = HSLToRGB(result);
  }
}

}  // namespace

void BlendRow(std::span<const TRGBPixel> source, std::span<TRGBPixel> dest,
              TKvBlendOperation operation) {
  const auto by = [&](auto formula) { BlendChannels(BytesOf(source), BytesOf(dest), formula); };
  using enum TKvBlendOperation;
  switch (operation) {
    case kNormal: return by([](int s, int) { return s; });
    case kAdd: return by([](int s, int d) { return std::min(d + s, 255); });
    case kDifference: return by([](int s, int d) { return std::abs(d - s); });
    // A drawn 0 divides by 1 and so leaves d as it is.
    case kDivide: return by([](int s, int d) { return d / std::max(s, 1); });
    // Shifting by 8 divides by 256 and not 255, so white on white gives 254.
    case kMultiply: return by([](int s, int d) { return s * d >> 8; });
    case kOr: return by([](int s, int d) { return d | s; });
    case kAnd: return by([](int s, int d) { return d & s; });
    case kXor: return by([](int s, int d) { return d ^ s; });
    case kLighten: return by([](int s, int d) { return std::max(d, s); });
    case kDarken: return by([](int s, int d) { return std::min(d, s); });
    case kAverage: return by([](int s, int d) { return (d + s) >> 1; });
    case kScreen: return by([](int s, int d) { return Screen(s, d, 8); });
    // The sum folds back at 255: 100 and 100 give 200, but 200 and 100 give 210.
    case kNegation: return by([](int s, int d) { return 255 - std::abs(255 - s - d); });
    case kExclusion: return by([](int s, int d) { return d + s - s * d / 128; });
    case kOverlay: return by([](int s, int d) { return MultiplyOrScreen(d, s); });
    case kHardLight: return by([](int s, int d) { return MultiplyOrScreen(s, d); });
    case kSoftLight: return by(SoftLight);
    case kMultiplyScreenMix: return by(MultiplyScreenMix);
    case kColorDodge: return by([](int s, int d) { return Dodge(d, s, 256); });
    case kColorBurn: return by([](int s, int d) { return Burn(d, s, 256); });
    case kInverseColorDodge: return by([](int s, int d) { return Dodge(s, d, 256); });
    case kInverseColorBurn: return by([](int s, int d) { return Burn(s, d, 256); });
    case kSoftDodge: return by([](int s, int d) { return SoftDodge(d, s); });
    case kSoftBurn: return by([](int s, int d) { return SoftDodge(s, d); });
    // The gain is the value itself, which squares it: d = 100 under s = 155 gives 100 * 100 / 100
    // = 100.
    case kReflect: return by([](int s, int d) { return Dodge(d, s, d); });
    case kGlow: return by([](int s, int d) { return Dodge(s, d, s); });
    // Squares the negative of d and divides by s: s = 100 over d = 155 gives 255 - 100 * 100 / 100
    // = 155.
    case kFreeze: return by([](int s, int d) { return Burn(d, s, 255 - d); });
    case kHeat: return by([](int s, int d) { return Burn(s, d, 255 - s); });
    case kSubtract: return by([](int s, int d) { return ClampByte(d + s - 256); });
    case kInterpolate:
      return by([](int s, int d) { return std::min(CosineTable[s] + CosineTable[d], 255); });
    // A drawn 128 leaves d unchanged; each step away from it shifts d by 2, within 0 to 255.
    case kStamp: return by([](int s, int d) { return ClampByte(d + 2 * s - 256); });
    case kRed: return TakeChannel(source, dest, &TRGBPixel::Red);
    case kGreen: return TakeChannel(source, dest, &TRGBPixel::Green);
    case kBlue: return TakeChannel(source, dest, &TRGBPixel::Blue);
    case kHue: return TakeHsl(source, dest, {&HslColor::hue});
    case kSaturation: return TakeHsl(source, dest, {&HslColor::saturation});
    case kColor: return TakeHsl(source, dest, {&HslColor::hue, &HslColor::saturation});
    case kHueAndLightness: return TakeHsl(source, dest, {&HslColor::hue, &HslColor::lightness});
  }
}

}  // namespace kovra
