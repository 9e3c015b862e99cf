// Reading the layers of a Photoshop document.
#pragma once

#include "codecs/raster/psd/channel_reader.h"
#include "model/layer.h"

namespace kovra::psd {

// Each of these starts at the length of the layer information, and leaves the reader anywhere.

int ReadLayerCount(ByteReader& reader);

// Appends the layers that have pixels, each followed by its mask if it has one.
void ReadLayers(ByteReader& reader, const PixelRules& rules, TKvLayerList& layers,
                TKvProgressRecord& progress);

// Gives the merged image the transparency of a layer that is the only one and has no mask.
void TakeAlphaOfOnlyLayer(ByteReader& reader, const PixelRules& rules, TKvBitmap& merged);

}  // namespace kovra::psd
