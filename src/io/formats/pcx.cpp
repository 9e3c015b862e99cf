// How the engine reads and writes PaintBrush images and their multi-page files.
#include "codecs/raster/pcx/pcx.h"

#include "io/built_in_codec.h"
#include "platform/file_stream.h"

namespace kovra {
namespace {

void ReadPCX(CodecCall& call) {
  DecodePCX(call.stream, call.bitmap, call.params, call.progress, call.paramsOnly,
            call.dataSize.value_or(call.stream.Remaining()));
}

// A save replaces whatever the stream held, rather than adding a page to it.
void WriteDCX(CodecCall& call) {
  call.stream.SetSize(0);
  PlainWrite<EncodeDCXPage>(call);
}

}  // namespace

int GetDCXPageCount(const WideString& fileName) {
  TKvWideFileStream stream(fileName);
  return DCXPageCount(stream);
}

constexpr BuiltInCodec kPcxCodec{
    .type = iifPCX,
    .read = ReadPCX,
    .write = PlainWrite<EncodePCX>,
    .saveFormats = SaveFormats::kRgbOrBilevel,
    .streamHeader = kPcxStreamHeader,
    .failedOpenAborts = false,
};

constexpr BuiltInCodec kDcxCodec{
    .type = iifDCX,
    .detect = DetectDCX,
    .read = PlainRead<DecodeDCXPage>,
    .write = WriteDCX,
    .countImages = GetDCXPageCount,
    .failedOpenAborts = false,
};

}  // namespace kovra
