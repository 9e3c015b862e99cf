/*
 * Runs one reader over an input several times under a single work budget. A first pass reads only
 * the parameters, and the size they declare decides the rest: every pass of kPasses for a small
 * image, one for a larger image, none if its block would be too large as well. Each pass gets a
 * new stream, bitmap and parameters.
 */
#include "support/reader.h"

#include <cstdlib>

#include "model/size_gate.h"

namespace kovra {
namespace {

struct Pass {
  TKvLocation location = kvMemory;
  bool native = false;
  bool paramsOnly = false;
};

struct Declared {
  Size size;
  int64_t blockBytes = 0;
};

// Returns what the input declares.
Declared Read(ConstByteSpan input, FuzzedReader reader, void (*setUp)(TIOParamsVals&), Pass pass) {
  TKvMemStream stream(input);
  TKvBitmap bitmap;
  bitmap.SetLocation(pass.location);
  TIOParamsVals params;
  params.NativePixelFormat = pass.native;
  // This comes after the pass's own setting, so a target's choice wins.
  if (setUp != nullptr) setUp(params);
  LocalProgress progress;
  reader(stream, bitmap, params, progress, pass.paramsOnly);

  // Whoever gets the bitmap next relies on this without checking.
  const TKvBitmap* alpha = bitmap.AlphaChannel();
  if (alpha != nullptr && alpha->GetSize() != bitmap.GetSize()) std::abort();
  return {{params.Width, params.Height}, DeclaredBlockBytes(params)};
}

}  // namespace

// One bit per pixel counts as kv1g, up to 8 as kv8g, and more as kv24RGB, so 3 samples of 16 bits
// count as 24 bits. Negative sides count as 0 and give 0 bytes.
int64_t DeclaredBlockBytes(const TIOParamsVals& params) {
  const int64_t bits = int64_t{params.BitsPerSample} * params.SamplesPerPixel;
  const TKvPixelFormat format = bits == 1 ? kv1g : bits <= 8 ? kv8g : kv24RGB;
  const Size size{std::max(params.Width, 0), std::max(params.Height, 0)};
  return size.IsEmpty() ? 0 : DeliveredBytes(size, format);
}

WorkBudget FuzzedCallBudget() { return {kWorkPerCall / kSanitizedSlowdown, kPeakSlackBytes}; }

void FuzzReader(ConstByteSpan input, FuzzedReader reader, void (*setUp)(TIOParamsVals&)) {
  constexpr Pass kPasses[] = {{kvMemory, false}, {kvMemory, true}, {kvTBitmap, true}};
  constexpr int64_t kMostPixelsReadThrice = 1'000'000;
  WorkBudget budget = FuzzedCallBudget();
  const BudgetScope call(budget);
  const Declared declared = Read(input, reader, setUp, {.paramsOnly = true});
  if (declared.size.Area() <= kMostPixelsReadThrice) {
    for (const Pass pass : kPasses) Read(input, reader, setUp, pass);
  } else if (declared.blockBytes <= kMostFuzzedBlockBytes) {
    // The input's length picks the pass, so a replay repeats the same one: 1000 bytes give 1000 %
    // 3 = 1, the native pass in kvMemory.
    Read(input, reader, setUp, kPasses[input.size() % std::size(kPasses)]);
  }
}

}  // namespace kovra
