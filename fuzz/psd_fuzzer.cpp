/*
 * Decodes the input as PSD with a layer list to fill. FuzzReader's native flag also serves as
 * LayersOnly, so small images are read with that option both off and on.
 */
#include "codecs/raster/psd/psd.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  FuzzReader({data, size}, [](TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                              TKvProgressRecord& progress, bool paramsOnly) {
    TKvLayerList layers;
    DetectPSD(stream);
    DecodePSD(
        stream, bitmap, params, progress, paramsOnly,
        {.Layers = &layers, .LayersOnly = params.NativePixelFormat, .AlphaOfOnlyLayer = true});
  });
  return 0;
}
