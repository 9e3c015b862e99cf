// Layers for tests.
#pragma once

#include "io/image_holder.h"

namespace kovra {

inline TKvBitmap FilledBitmap(Size size, double value, TKvPixelFormat format = kv24RGB) {
  TKvBitmap bitmap(size, format, kvMemory);
  bitmap.Fill(value);
  return bitmap;
}

// Puts a picture into the holder's empty first layer, or else on top of its layers.
inline TKvLayer& PutLayer(TImageView& holder, const TKvBitmap& picture,
                          const LayerSettings& settings = {}) {
  TKvLayer& layer =
      holder.GetLayer(0).Bitmap.IsEmpty() ? holder.GetLayer(0) : holder.AddEmptyLayer();
  layer.Bitmap.Assign(picture);
  layer.AssignSettings(settings);
  return layer;
}

inline TKvBitmap Merged(TImageView& holder) {
  TKvBitmap merged;
  holder.MergeLayersTo(merged);
  return merged;
}

}  // namespace kovra
