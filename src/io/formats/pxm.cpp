// How the engine reads and writes portable bitmaps, of which only files keep 48-bit pixels.
#include "codecs/raster/pxm/pxm.h"

#include "io/built_in_codec.h"

namespace kovra {
namespace {

void WritePXM(CodecCall& call) {
  if (!call.IsFile() || call.bitmap.GetPixelFormat() != kvRGB48) MakeRgbOrBilevel(call.bitmap);
  PlainWrite<EncodePXM>(call);
}

}  // namespace

constexpr BuiltInCodec kPxmCodec{
    .type = iifPXM,
    .detect = DetectPXM,
    .read = PlainRead<DecodePXM>,
    .write = WritePXM,
};

}  // namespace kovra
