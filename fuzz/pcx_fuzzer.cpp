/*
 * Decodes the input as PCX, then again as a page of DCX.
 */
#include "codecs/raster/pcx/pcx.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::FuzzReader({data, size}, kovra::DecodePCX);
  kovra::FuzzReader({data, size}, kovra::DecodeDCXPage);
  return 0;
}
