// How the engine reads and writes JPEG, with the metadata in its segments.
#include "codecs/lib/jpeg/jpeg.h"

#include "codecs/lib/jpeg/markers.h"
#include "io/built_in_codec.h"

namespace kovra {
namespace {

// Position 0 is a valid find, so only a negative result means that there is no marker.
bool DetectJPEG(TStream& stream) { return FindJpegSOI(stream) >= 0; }

// Serves both a full load and a read of the parameters alone; the flag goes on to the decoder.
void ReadJPEG(CodecCall& call) {
  DecodeJpeg(call.stream, call.bitmap, call.params, call.progress,
             {.ParamsOnly = call.paramsOnly,
              .ReadMetadata = true,
              .ApplyICC = true,
              .ReadICC = true,
              .NativePixelFormat = call.params.NativePixelFormat,
              .RequireFirstRow = true});
}

void WriteJPEG(CodecCall& call) {
  // Must come before the encoder, which gets the same parameters and would otherwise run without
  // what is stored here.
  StoreJpegMetadata(call.params);
  EncodeJpeg(call.stream, call.bitmap, call.params, call.progress);
}

}  // namespace

constexpr BuiltInCodec kJpegCodec{
    .type = iifJPEG,
    .detect = DetectJPEG,
    .read = ReadJPEG,
    .write = WriteJPEG,
    .saveFormats = SaveFormats::kRgbOrBilevel,
    .streamHeader = kJpegStreamHeader,
};

}  // namespace kovra
