// Combining pixels that are drawn with the pixels beneath them.
#pragma once

#include "model/blend_operation.h"
#include "model/pixel.h"

namespace kovra {

// Both rows have the same length.
void BlendRow(std::span<const TRGBPixel> source, std::span<TRGBPixel> dest,
              TKvBlendOperation operation);

inline void BlendPixel(TRGBPixel source, TRGBPixel& dest, TKvBlendOperation operation) {
  BlendRow({&source, 1}, {&dest, 1}, operation);
}

}  // namespace kovra
