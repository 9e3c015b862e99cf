#include "codecs/raster/raw_pixels.h"
#include "model/byte_reader.h"

// The first bytes stand for what a caller says about the data that follows them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  TKvMemStream stream({data, size});
  std::array<uint8_t, 7> said;
  ReadOrZero(stream, said);

  TKvBitmap bitmap({said[0], said[1]}, static_cast<TKvPixelFormat>(said[2] % kPixelFormatCount));
  TIOParamsVals params;
  params.RawPixelsBGR = said[3] % 2 != 0;
  params.RawPixelsPlanar = static_cast<RawPixelsLayout>(said[4] % 2);
  params.RawPixelsRowAlign = static_cast<int8_t>(said[5]);
  params.RawPixelsHeaderSize = static_cast<int8_t>(said[6]);
  LocalProgress progress;
  DecodeRawPixels(stream, bitmap, params, progress);
  return 0;
}
