/*
 * Decodes the input twice as lossless JPEG, into 16,384 samples of 8 bits and then of 16.
 */
#include "codecs/lib/lossless_jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> narrow(1 << 14);
  std::vector<uint16_t> wide(1 << 14);
  kovra::DecodeLosslessJpeg({data, size}, narrow);
  kovra::DecodeLosslessJpeg({data, size}, wide);
  return 0;
}
