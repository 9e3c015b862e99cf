/*
 * Hands each input to both TIFF detectors and then to the decoder, all on the same stream, through
 * the shared FuzzReader.
 */
#include "codecs/raster/tiff/tiff.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  FuzzReader({data, size}, [](TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                              TKvProgressRecord& progress, bool paramsOnly) {
    DetectTIFF(stream);
    DetectTIFFRaw(stream);
    DecodeTIFF(stream, bitmap, params, progress, paramsOnly);
  });
  return 0;
}
