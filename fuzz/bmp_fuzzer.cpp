/*
 * Decodes the input as BMP through FuzzReader, with BmpHandleAlpha switched on for every pass.
 */
#include "codecs/raster/bmp/bmp.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  FuzzReader({data, size}, DecodeBMP, [](TIOParamsVals& params) { params.BmpHandleAlpha = true; });
  return 0;
}
