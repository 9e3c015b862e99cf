/*
 * Runs the JPEG 2000 decoder on the input through FuzzReader's passes.
 */
#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::FuzzReader({data, size}, kovra::DecodeJ2000);
  return 0;
}
