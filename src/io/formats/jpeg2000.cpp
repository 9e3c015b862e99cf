// How the engine reads and writes the two forms of JPEG 2000.
#include "codecs/lib/jpeg2000/jpeg2000.h"

#include "io/built_in_codec.h"

namespace kovra {
namespace {

// The form is a template argument because a codec's write routine takes nothing but the call. Each
// instance is thus a plain function that fits the field.
template <J2000Codec kCodec>
void WriteJ2000(CodecCall& call) {
  EncodeJ2000(call.stream, call.bitmap, call.params, call.progress, kCodec);
}

// Both forms share the reader and the settings; only the type, the detector and the form written
// differ.
template <J2000Codec kCodec>
constexpr BuiltInCodec Row(TKvImageFormat type, bool (*detect)(TStream&)) {
  return {.type = type,
          .detect = detect,
          .read = PlainRead<DecodeJ2000>,
          .write = WriteJ2000<kCodec>,
          .saveFormats = SaveFormats::kRgbOrBilevel,
          .failedOpenAborts = false};
}

}  // namespace

constexpr BuiltInCodec kJp2Codec = Row<J2000Codec::kFile>(iifJP2, DetectJP2);
constexpr BuiltInCodec kJ2kCodec = Row<J2000Codec::kCodeStream>(iifJ2K, DetectJ2K);

}  // namespace kovra
