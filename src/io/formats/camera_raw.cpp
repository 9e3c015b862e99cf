// How the engine reads camera-raw files.
#include "codecs/lib/raw/camera_raw.h"

#include "io/built_in_codec.h"

namespace kovra {

constexpr BuiltInCodec kCameraRawCodec{
    .type = iifCameraRAW,
    .detect = DetectCameraRaw,
    .read = PlainRead<DecodeCameraRaw>,
    .failedOpenAborts = false,
    .yieldsWithExtension = "RAW",
};

}  // namespace kovra
