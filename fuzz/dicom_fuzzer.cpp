/*
 * Runs the DICOM decoder on the input through FuzzReader's passes.
 */
#include "codecs/lib/dicom/dicom.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::FuzzReader({data, size}, kovra::DecodeDICOM);
  return 0;
}
