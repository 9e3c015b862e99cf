// Runs a reader or a writer, and checks what every one of them must hold to.
#pragma once

#include <functional>

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"
#include "support/images.h"

namespace kovra {

// A codec with further arguments is passed as a lambda.
using Decoder = void (*)(TStream&, TKvBitmap&, TIOParamsVals&, TKvProgressRecord&, bool paramsOnly);
using Encoder = void (*)(TStream&, const TKvBitmap&, TIOParamsVals&, TKvProgressRecord&);

// Changes the default parameters before a codec runs.
using ParamsSetUp = std::function<void(TIOParamsVals&)>;

ParamsSetUp WithSamples(int bitsPerSample, int samplesPerPixel);

struct DecodeOptions {
  TKvLocation location = kvMemory;
  bool native = false;
  bool paramsOnly = false;
  ParamsSetUp setUp;
};

// The outcome of reading a file.
struct Decoded {
  Decoded(Decoder decoder, ConstByteSpan file, const DecodeOptions& options = {});
  Decoded(Decoder decoder, const std::filesystem::path& path, const DecodeOptions& options = {});

  TKvBitmap bitmap;
  TIOParamsVals params;
  bool aborted = false;
};

// The outcome of writing a bitmap.
struct Encoded {
  Encoded(Encoder encoder, const TKvBitmap& bitmap, const ParamsSetUp& setUp = {});

  // Puts the file into the scratch folder, for a tool to read.
  std::filesystem::path SaveAs(const std::filesystem::path& name) const;

  Bytes file;
  TIOParamsVals params;
  bool aborted = false;
};

// Compares the colours where `expected` is not wholly transparent.
testing::AssertionResult SameVisibleColors(const TKvBitmap& actual, const TKvBitmap& expected);

// The file gives these colours in every storage, in its native pixel format or not.
testing::AssertionResult ReadsAs(Decoder decoder, ConstByteSpan file, const TKvBitmap& expected,
                                 int tolerance = 0);

// Cut at any length, the file either fails or gives an image of its full size.
testing::AssertionResult SurvivesTruncation(Decoder decoder, ConstByteSpan file,
                                            const DecodeOptions& options = {});

// Wherever the disk runs full, the writer sets the abort flag.
testing::AssertionResult AbortsOnFullDisk(Encoder encoder, const TKvBitmap& bitmap,
                                          const ParamsSetUp& setUp = {});

// The reader and the writer each report progress, and stop when the handler sets the abort flag.
testing::AssertionResult StopsWhenAsked(Encoder encoder, Decoder decoder);

struct RoundTripOptions {
  double meanDifference = 1;  // What the format may lose.
  bool keepsColors = true;    // False for a format of one bit or of grays.
  ParamsSetUp setUp;
};

// A bitmap of any pixel format, with an alpha channel or without, comes back as the same picture,
// whatever depth an earlier load has left in the parameters.
testing::AssertionResult StoresEveryPixelFormat(Encoder encoder, Decoder decoder,
                                                const RoundTripOptions& options = {});

}  // namespace kovra
