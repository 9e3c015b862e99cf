// How the engine reads and writes icons, and reads cursors.
#include "codecs/raster/ico/ico.h"

#include "io/built_in_codec.h"
#include "platform/file_stream.h"

namespace kovra {

int GetICOImageCount(const WideString& fileName) {
  TKvWideFileStream stream(fileName);
  return ICOImageCount(stream);
}

constexpr BuiltInCodec kIcoCodec{
    .type = iifICO,
    .detect = DetectICO,
    .read = PlainRead<DecodeICO>,
    .write = PlainWrite<EncodeICO>,
    .countImages = GetICOImageCount,
    .saveFormats = SaveFormats::kRgbOrBilevel,
};

constexpr BuiltInCodec kCurCodec{
    .type = iifCUR,
    .detect = DetectCUR,
    .read = PlainRead<DecodeCUR>,
};

}  // namespace kovra
