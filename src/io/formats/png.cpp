// How the engine reads and writes PNG, whose background colour it exchanges with its own.
#include "codecs/lib/png/png.h"

#include "io/built_in_codec.h"
#include "io/image_io.h"

namespace kovra {
namespace {

void ReadPNG(CodecCall& call) {
  if (call.paramsOnly) return PlainRead<DecodePNG>(call);

  if (call.IsFile()) call.params.PngBackground = ColorToRGBPixel(call.engine.GetBackground());
  PlainRead<DecodePNG>(call);
  call.engine.SetBackground(RGBPixelToColor(call.params.PngBackground));
}

}  // namespace

constexpr BuiltInCodec kPngCodec{
    .type = iifPNG,
    .detect = DetectPNG,
    .read = ReadPNG,
    .write = PlainWrite<EncodePNG>,
};

}  // namespace kovra
