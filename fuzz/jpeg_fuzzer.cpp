/*
 * Decodes the input as JPEG, asking for metadata and the ICC profile, then calls StoreJpegMetadata
 * on the parameters that the decoder filled. ReadAndRenewSegments has a reader's signature, so
 * FuzzReader can run both steps in each pass.
 */
#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/jpeg/markers.h"
#include "support/reader.h"

namespace kovra {
namespace {

void ReadAndRenewSegments(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                          TKvProgressRecord& progress, bool paramsOnly) {
  DecodeJpeg(stream, bitmap, params, progress,
             {.ParamsOnly = paramsOnly,
              .ReadMetadata = true,
              .ReadICC = true,
              .NativePixelFormat = params.NativePixelFormat,
              .RequireFirstRow = true});
  StoreJpegMetadata(params);
}

}  // namespace
}  // namespace kovra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::FuzzReader({data, size}, kovra::ReadAndRenewSegments);
  return 0;
}
