/*
 * Runs icon detection on a stream of its own, then decodes the input as ICO and as CUR.
 */
#include "codecs/raster/ico/ico.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::TKvMemStream stream({data, size});
  kovra::DetectICO(stream);
  kovra::FuzzReader({data, size}, kovra::DecodeICO);
  kovra::FuzzReader({data, size}, kovra::DecodeCUR);
  return 0;
}
