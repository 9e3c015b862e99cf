// Photoshop documents: the merged image, the layers and the image resources.
#pragma once

#include "model/layer.h"
#include "model/params.h"
#include "model/progress.h"

namespace kovra {

struct PsdReadOptions {
  // Receives the layers, each followed by its mask if it has one. Without LayersOnly, only a
  // document's single layer is read.
  TKvLayerList* Layers = nullptr;
  bool LayersOnly = false;  // The bitmap is left alone when there are layers.

  // In a document of one layer, the merged image is as transparent as that layer.
  bool AlphaOfOnlyLayer = false;
};

bool DetectPSD(TStream& stream);

// Failure sets the abort flag.
void DecodePSD(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly, const PsdReadOptions& options = {});

// The pixel format of `merged` gives the document's mode, in which the layers are stored at their
// shown size; they themselves do not change. Without any, `merged` is the only layer too. Failure
// sets the abort flag.
void EncodePSD(TStream& stream, const TKvBitmap& merged, TIOParamsVals& params,
               TKvProgressRecord& progress, const TKvLayerList& layers = {});

}  // namespace kovra
