// How the engine reads and writes TIFF.
#include "codecs/raster/tiff/tiff.h"

#include "io/built_in_codec.h"
#include "model/settings.h"
#include "model/streams.h"
#include "platform/file_stream.h"

namespace kovra {
namespace {

bool DetectPlainTIFF(TStream& stream) { return DetectTIFF(stream) && !DetectTIFFRaw(stream); }

// Behind a stream header the offsets count from the start of the stream, as the writer has them,
// or from the header when BufferedReadRelative says so.
void ReadTIFF(CodecCall& call) {
  const auto decode = [&](TStream& stream) {
    call.imageCount = DecodeTIFF(stream, call.bitmap, call.params, call.progress, call.paramsOnly,
                                 {.RelativeOffsets = !call.dataSize});
  };
  if (!call.dataSize || !BufferedReadRelative) return decode(call.stream);

  call.stream.Seek(-kStreamHeaderSize, soCurrent);
  TKvBufferedReadStream fromHeader(call.stream, TKvBufferedReadStream::kDefaultBufferSize, true);
  fromHeader.SetPosition(kStreamHeaderSize);
  decode(fromHeader);
}

void WriteTIFF(CodecCall& call) {
  EncodeTIFF(call.stream, &call.bitmap, call.params, call.progress);
}

}  // namespace

int GetTIFFPageCount(const WideString& fileName) {
  TKvWideFileStream stream(fileName);
  return TIFFPageCount(stream);
}

constexpr BuiltInCodec kTiffCodec{
    .type = iifTIFF,
    .detect = DetectPlainTIFF,
    .read = ReadTIFF,
    .write = WriteTIFF,
    .countImages = GetTIFFPageCount,
    .streamHeader = kTiffStreamHeader,
    .failedOpenAborts = false,
};

}  // namespace kovra
