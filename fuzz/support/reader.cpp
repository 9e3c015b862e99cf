#include "support/reader.h"

#include <cstdlib>

namespace kovra {
namespace {

struct Pass {
  TKvLocation location = kvMemory;
  bool native = false;
  bool paramsOnly = false;
};

// Returns the size that the input declares.
Size Read(ConstByteSpan input, FuzzedReader reader, void (*setUp)(TIOParamsVals&), Pass pass) {
  TKvMemStream stream(input);
  TKvBitmap bitmap;
  bitmap.SetLocation(pass.location);
  TIOParamsVals params;
  params.NativePixelFormat = pass.native;
  if (setUp != nullptr) setUp(params);
  LocalProgress progress;
  reader(stream, bitmap, params, progress, pass.paramsOnly);

  // Whoever gets the bitmap next relies on this without checking.
  const TKvBitmap* alpha = bitmap.AlphaChannel();
  if (alpha != nullptr && alpha->GetSize() != bitmap.GetSize()) std::abort();
  return {params.Width, params.Height};
}

}  // namespace

void FuzzReader(ConstByteSpan input, FuzzedReader reader, void (*setUp)(TIOParamsVals&)) {
  constexpr Pass kPasses[] = {{kvMemory, false}, {kvMemory, true}, {kvTBitmap, true}};
  constexpr int64_t kMostPixelsReadThrice = 1'000'000;
  const int64_t pixels = Read(input, reader, setUp, {.paramsOnly = true}).Area();
  if (pixels <= kMostPixelsReadThrice) {
    for (const Pass pass : kPasses) Read(input, reader, setUp, pass);
  } else if (pixels <= kMostFuzzedPixels) {
    Read(input, reader, setUp, kPasses[input.size() % std::size(kPasses)]);
  }
}

}  // namespace kovra
