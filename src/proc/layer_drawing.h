// Drawing a list of layers into one picture, at their own scale.
#pragma once

#include "model/layer.h"

namespace kovra {

struct LayerDrawOptions {
  TColor Background = clWhite;
  bool EnableAlphaChannel = true;
  TResampleFilter ZoomFilter = rfNone;  // For scaled layers that have no filter of their own.
};

// How far right and down layer 0 and the layers that are not cropped reach.
Size MergedExtent(const TKvLayerList& layers);

// Whether the merged picture is simply the bitmap of the only layer.
bool IsOnePlainLayer(const TKvLayerList& layers);

// Draws over what the kv24RGB `dest` holds. Magnifiers get new content, and every layer that is
// drawn learns where it went; nothing else about the layers changes.
void DrawLayers(const TKvLayerList& layers, TKvBitmap& dest, const LayerDrawOptions& options);

}  // namespace kovra
