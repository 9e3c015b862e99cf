// The processor's operations that change the size of the image.
#include <climits>
#include <cstdlib>

#include "proc/image_proc.h"

namespace kovra {
namespace {

constexpr int kProportional = -1;

std::string CaptionWithSize(const char* operation, int width, int height) {
  return operation + std::to_string(width) + "," + std::to_string(height);
}

// Settles one side: 0 keeps the current one, -1 takes the proportional value, and another number
// counts by its magnitude, so -50 gives 50. The clamp keeps a very flat picture from losing its
// last row.
int ResampledSide(int64_t wanted, int current, int64_t proportional) {
  const int64_t side = wanted == kProportional ? proportional : std::abs(wanted);
  return wanted == 0 ? current : static_cast<int>(std::clamp<int64_t>(side, 1, INT_MAX));
}

Size ResampledSize(Size size, int newWidth, int newHeight) {
  // Width comes first, because the height is derived from the settled width: 200 x 100 with 50 and
  // -1 gives 50 and 50 * 100 / 200 = 25. The products are taken in 64 bits, and neither side of
  // `size` may be 0.
  const int width =
      ResampledSide(newWidth, size.width, int64_t{newHeight} * size.width / size.height);
  return {width, ResampledSide(newHeight, size.height, int64_t{width} * size.height / size.width)};
}

}  // namespace

void TImageProc::ImageResize(int newWidth, int newHeight, Placement horizAlign,
                             Placement vertAlign) {
  if (newWidth == 0 || newHeight == 0) return;
  RunOnImage({}, CaptionWithSize("ImageResize ", newWidth, newHeight),
             [&](TKvBitmap& image, TKvProgressRecord&) {
               if (image.GetWidth() < 2 && image.GetHeight() < 2) Clear();
               image.Resize(newWidth, newHeight, Background(), 255, horizAlign, vertAlign);
             });
}

void TImageProc::Resample(int newWidth, int newHeight, TResampleFilter filter) {
  RunOnImage({}, CaptionWithSize("Resample ", newWidth, newHeight),
             [&](TKvBitmap& image, TKvProgressRecord&) {
               ResampleTo(image, newWidth, newHeight, filter);
             });
}

void TImageProc::ResampleTo(TKvBitmap& dest, int newWidth, int newHeight, TResampleFilter filter) {
  // The test for an empty image also protects the divisions in ResampledSize.
  if (!PrepareBitmap({}) || WorkBitmap()->IsEmpty() || (newWidth < 0 && newHeight < 0)) return;
  TKvBitmap& image = *WorkBitmap();
  // The result is built apart, because Resample passes the work bitmap itself as `dest`, which
  // must stay intact until it has been read.
  TKvBitmap result = dest.NewLike(ResampledSize(image.GetSize(), newWidth, newHeight),
                                  ResampledFormat(image.GetPixelFormat(), filter));
  TKvProgressRecord progress{OnProgress, this};
  ResampleBitmap(image, result, filter, progress);
  dest.TakeImage(std::move(result));
  DoFinishWork();
}

}  // namespace kovra
