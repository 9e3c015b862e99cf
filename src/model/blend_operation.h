// The ways in which a pixel that is drawn combines with the pixel beneath it.
#pragma once

#include <cstdint>

namespace kovra {

// Layer files store these values. Any other value leaves the pixel beneath as it is.
enum class TKvBlendOperation : uint8_t {
  kNormal,
  kAdd,
  kDifference,
  kDivide,
  kMultiply,
  kOr,
  kAnd,
  kXor,
  kLighten,
  kDarken,
  kAverage,
  kScreen,
  kNegation,
  kExclusion,
  kOverlay,
  kHardLight,
  kSoftLight,
  kMultiplyScreenMix,
  kColorDodge,
  kColorBurn,
  kInverseColorDodge,
  kInverseColorBurn,
  kSoftDodge,
  kSoftBurn,
  kReflect,
  kGlow,
  kFreeze,
  kHeat,
  kSubtract,
  kInterpolate,
  kStamp,
  kRed,
  kGreen,
  kBlue,
  kHue,
  kSaturation,
  kColor,
  kHueAndLightness,
};

inline constexpr int kBlendOperationCount = 38;

}  // namespace kovra
