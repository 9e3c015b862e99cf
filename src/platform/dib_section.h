// Pixel memory that the system's graphics interface can draw into.
#pragma once

#include <memory>
#include <span>

#include "platform/color.h"
#include "platform/geometry.h"

namespace kovra {

// An HDC on Windows.
using DeviceContext = void*;

// Bottom-up rows, padded to 32 bits, selected into a memory device context.
class DibSection {
 public:
  // Null when it cannot be had, which is always so outside Windows. 15 bits are 5-5-5, 16 are
  // 5-6-5.
  static std::unique_ptr<DibSection> Create(Size size, int bitCount);
  virtual ~DibSection() = default;

  virtual uint8_t* Bits() const = 0;
  virtual DeviceContext Context() const = 0;
  virtual void SetColorTable(std::span<const TRGBPixel> colors) = 0;
};

}  // namespace kovra
