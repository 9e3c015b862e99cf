/*
 * Converts between 8-bit RGB and HSL, with hue, saturation and lightness as fractions from 0 to 1,
 * where a hue of 1 is a full turn.
 */
#include "proc/hsl.h"

#include "model/pixel.h"

namespace kovra {
namespace {

// Corrects by one turn at most, which is enough for a wrapped hue moved by a third.
double WrapHue(double hue) { return hue < 0 ? hue + 1 : hue > 1 ? hue - 1 : hue; }

// Over one turn a channel climbs during the first sixth, stays high until the half, falls until
// two thirds and then stays low.
double HueToChannel(double hue, double high, double low) {
  hue = WrapHue(hue);
  if (6 * hue < 1) return low + (high - low) * 6 * hue;
  if (2 * hue < 1) return high;
  if (3 * hue < 2) return low + (high - low) * (2.0 / 3 - hue) * 6;
  return low;
}

uint8_t ToByte(double level) { return ClampByte(Round(level * 255)); }

}  // namespace

HslColor RGBToHSL(TRGBPixel color) {
  const double red = color.Red / 255.0;
  const double green = color.Green / 255.0;
  const double blue = color.Blue / 255.0;
  const double high = std::max({red, green, blue});
  const double low = std::min({red, green, blue});
  const double lightness = (high + low) / 2;
  // Grays leave here, before the divisions by delta and by the saturation's divisor, which would
  // be 0.
  if (high == low) return {0, 0, lightness};

  const double delta = high - low;
  // Runs from -1 to 5, the negative part lying between magenta and red; WrapHue moves that to the
  // end of the turn.
  const double sixths = red == high     ? (green - blue) / delta
                        : green == high ? (blue - red) / delta + 2
                                        : (red - green) / delta + 4;
  return {WrapHue(sixths / 6), delta / (lightness < 0.5 ? high + low : 2 - high - low), lightness};
}

TRGBPixel HSLToRGB(HslColor color) {
  const double hue = WrapHue(color.hue);
  const double saturation = std::clamp(color.saturation, 0.0, 1.0);
  const double lightness = std::clamp(color.lightness, 0.0, 1.0);
  if (saturation == 0) return GrayPixel(ToByte(lightness));

  const double high = lightness > 0.5 ? saturation + lightness - saturation * lightness
                                      : lightness * (1 + saturation);
  const double low = 2 * lightness - high;
  // Full saturation at lightness 0.5 gives high 1 and low 0; hue 0 then yields pure red.
  const auto channel = [&](double offset) { return ToByte(HueToChannel(hue + offset, high, low)); };
  return MakeRGBPixel(channel(1.0 / 3), channel(0), channel(-1.0 / 3));
}

}  // namespace kovra
