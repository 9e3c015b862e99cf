#include "codecs/raster/gif/gif.h"
#include "io/image_io.h"
#include "support/reader.h"

namespace kovra {
namespace {

// Draws the frames of an animation over each other, as far as a host's call may.
void Compose(ConstByteSpan input) {
  WorkBudget budget = FuzzedCallBudget();
  const BudgetScope call(budget);
  TImageIO io;
  io.Params.GifImageIndex = INT32_MAX;
  io.LoadFromBuffer(input, iifGIF);
}

}  // namespace
}  // namespace kovra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::FuzzReader({data, size}, kovra::DecodeGIF);
  kovra::Compose({data, size});
  return 0;
}
