// How the engine reads pixels without a header into the image that the caller has prepared.
#include "codecs/raster/raw_pixels.h"

#include "io/built_in_codec.h"

namespace kovra {
namespace {

void ReadRawPixels(CodecCall& call) {
  DecodeRawPixels(call.stream, call.bitmap, call.params, call.progress);
}

}  // namespace

constexpr BuiltInCodec kRawPixelsCodec{
    .type = iifRawPixels,
    .read = ReadRawPixels,
    .resolution = ResolutionSteps::kNone,
    .failedOpenAborts = false,
};

}  // namespace kovra
