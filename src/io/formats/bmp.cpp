// How the engine reads and writes Windows bitmaps.
#include "codecs/raster/bmp/bmp.h"

#include "io/built_in_codec.h"

namespace kovra {

constexpr BuiltInCodec kBmpCodec{
    .type = iifBMP,
    .read = PlainRead<DecodeBMP>,
    .write = PlainWrite<EncodeBMP>,
    .failedOpenAborts = false,
};

}  // namespace kovra
