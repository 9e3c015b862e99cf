/*
 * Loads the input as an EXIF block and, if that succeeds, saves the resulting parameters again.
 */
#include "codecs/raster/tiff/exif_block.h"
#include "model/params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  TIOParamsVals params;
  if (LoadEXIFFromBuffer({data, size}, params)) SaveEXIFToBuffer(params);
  return 0;
}
