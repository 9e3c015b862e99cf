// How the engine reads and writes Targa files.
#include "codecs/raster/tga/tga.h"

#include "io/built_in_codec.h"

namespace kovra {

constexpr BuiltInCodec kTgaCodec{
    .type = iifTGA,
    .detect = DetectTGA,
    .read = PlainRead<DecodeTGA>,
    .write = PlainWrite<EncodeTGA>,
    .saveFormats = SaveFormats::kRgbOrBilevel,
};

}  // namespace kovra
