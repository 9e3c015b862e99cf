// What the fuzz targets that save layers must know beforehand.
#pragma once

#include "proc/layer_drawing.h"

namespace kovra {

// The most pixels that one step of merging these layers works on.
inline int64_t MostPixelsMerged(const TKvLayerList& layers) {
  int64_t pixels = MergedExtent(layers).Area();
  for (const auto& layer : layers) {
    const Size shown = layer->ShownSize();
    pixels = std::max({pixels, shown.Area(), int64_t{shown.width} * layer->Bitmap.GetHeight()});
  }
  return pixels;
}

}  // namespace kovra
