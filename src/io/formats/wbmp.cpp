// How the engine reads and writes wireless bitmaps, which no content gives away.
#include "codecs/raster/wbmp.h"

#include "io/built_in_codec.h"

namespace kovra {

constexpr BuiltInCodec kWbmpCodec{
    .type = iifWBMP,
    .read = PlainRead<DecodeWBMP>,
    .write = PlainWrite<EncodeWBMP>,
    .resolution = ResolutionSteps::kNoAdjustment,
    .saveFormats = SaveFormats::kRgbOrBilevel,
};

}  // namespace kovra
