// What the engine knows of a built-in format: its routines, and where it departs from the frame.
#pragma once

#include "io/file_formats.h"
#include "io/stream_header.h"

namespace kovra {

class TImageIO;

// One run of a reader or a writer.
struct CodecCall {
  TImageIO& engine;
  TStream& stream;
  TKvBitmap& bitmap;  // A spare one when only the parameters are read.
  TIOParamsVals& params;
  TKvProgressRecord progress;
  WideStringView fileName;  // Empty for a caller's stream.
  bool paramsOnly = false;

  // Set when the stream stands behind a stream header that gave the length of the data.
  std::optional<int64_t> dataSize;

  // The answer of a reader whose load returns the number of images.
  int imageCount = 0;

  bool IsFile() const { return !fileName.empty(); }
};

// The steps of a format that needs nothing but its reader or its writer.
template <TKvReadProc Decode>
void PlainRead(CodecCall& call) {
  Decode(call.stream, call.bitmap, call.params, call.progress, call.paramsOnly);
}

template <TKvWriteProc Encode>
void PlainWrite(CodecCall& call) {
  Encode(call.stream, call.bitmap, call.params, call.progress);
}

enum class ResolutionSteps : uint8_t {
  kAll,  // ApplyDefaultDPI, AdjustDPI when asked for, and the resolution goes to the view.
  kNoAdjustment,
  kNone,
};

enum class SaveFormats : uint8_t { kAny, kRgbOrBilevel };

struct BuiltInCodec {
  TKvImageFormat type = iifUnknown;
  bool (*detect)(TStream&) = nullptr;
  void (*read)(CodecCall&) = nullptr;
  void (*write)(CodecCall&) = nullptr;
  int (*countImages)(const WideString& fileName) = nullptr;

  // Takes the place of the whole load frame, the finish event included.
  void (*load)(CodecCall&) = nullptr;

  ResolutionSteps resolution = ResolutionSteps::kAll;
  SaveFormats saveFormats = SaveFormats::kAny;
  StreamHeaderRule streamHeader;
  bool loadsFromStreams = true;

  // A file that cannot be opened for a load always raises; this says that it sets Aborting too.
  bool failedOpenAborts = true;

  // A registered format that has taken this extension reads the data in the codec's place.
  std::string_view yieldsWithExtension;
};

// Each is defined in its format's file under io/formats.
extern const BuiltInCodec kBmpCodec, kIcoCodec, kCurCodec, kPngCodec, kGifCodec, kTiffCodec,
    kJpegCodec, kJp2Codec, kJ2kCodec, kPcxCodec, kDcxCodec, kTgaCodec, kPxmCodec, kWbmpCodec,
    kRawPixelsCodec, kPsdCodec, kDicomCodec, kCameraRawCodec, kPsCodec, kPdfCodec, kWmfCodec,
    kEmfCodec, kKvvCodec, kLyrCodec, kAllCodec;

// For a type that is not built in, a codec without any routine.
const BuiltInCodec& CodecOf(TKvImageFormat type);

// What SaveFormats::kRgbOrBilevel does to the image before it is written.
void MakeRgbOrBilevel(TKvBitmap& bitmap);

}  // namespace kovra
