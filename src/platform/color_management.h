// The system's colour-management service, which only Windows has.
#pragma once

#include <array>
#include <memory>

#include "platform/bytes.h"

namespace kovra {

// Loads the service on first use, and tries again after a failure.
bool LoadColorManagement();

enum class ColorModel : uint8_t { kGray, kRgb, kLab, kThreeChannel, kCmyk };

// The channels of one colour in its model's order, each from 0 to 65535.
using WideColor = std::array<uint16_t, 4>;

class ColorTransform {
 public:
  virtual ~ColorTransform() = default;

  // Replaces each colour by its translation. False when the service refuses.
  virtual bool Translate(std::span<WideColor> colors, ColorModel from, ColorModel to) = 0;
};

// Whatever returns a pointer returns null when the service is absent or refuses.
class ColorProfile {
 public:
  // The bytes must outlive the profile.
  static std::unique_ptr<ColorProfile> Open(ConstByteSpan bytes);
  static std::unique_ptr<ColorProfile> OpenStandardRGB();
  virtual ~ColorProfile() = default;

  // With the perceptual intent, at the best quality.
  virtual std::unique_ptr<ColorTransform> TransformTo(const ColorProfile& dest) const = 0;
};

}  // namespace kovra
