// Colours as hue, saturation and lightness.
#pragma once

#include "platform/color.h"

namespace kovra {

// Each runs from 0 to 1.
struct HslColor {
  double hue = 0;
  double saturation = 0;
  double lightness = 0;
};

HslColor RGBToHSL(TRGBPixel color);
TRGBPixel HSLToRGB(HslColor color);

}  // namespace kovra
