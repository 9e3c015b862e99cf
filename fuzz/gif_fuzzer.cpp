#include "codecs/raster/gif/gif.h"
#include "io/image_io.h"
#include "support/reader.h"

namespace kovra {
namespace {

constexpr int64_t kMaxAnimatedPixels = 1'000'000;

// Draws the frames of an animation over each other.
void Compose(ConstByteSpan input) {
  TKvMemStream stream(input);
  try {
    GifWalk walk(stream);
    Rect whole = Rect::Of(walk.File().screen);
    while (const GifFrame* frame = walk.Next()) {
      whole.right = std::max(whole.right, frame->area.Width());
      whole.bottom = std::max(whole.bottom, frame->area.Height());
    }
    if (whole.GetSize().Area() * walk.File().FrameCount() > kMaxAnimatedPixels) return;
  } catch (const EBadData&) {
    return;
  }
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
