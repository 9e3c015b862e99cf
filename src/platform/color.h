// Colour values: the system's 32-bit form and the three bytes of a pixel.
#pragma once

#include <cstdint>

namespace kovra {

// 0x00BBGGRR, or a system colour when negative.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);

// Resolves a system colour; any other value is returned as it is.
TColor ColorToRGB(TColor color);

struct TRGBPixel {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;

  bool operator==(const TRGBPixel&) const = default;
};

inline constexpr TRGBPixel kBlack{0, 0, 0};
inline constexpr TRGBPixel kWhite{255, 255, 255};

}  // namespace kovra
