#include "model/size_gate.h"

#include <limits>
#include <new>

#include "model/saturating.h"
#include "platform/exceptions.h"
#include "platform/memory.h"
#include "platform/platform_bitmap.h"

namespace kovra {
namespace {

// An image this small costs too little to argue about.
constexpr int64_t kAlwaysPlausiblePixels = 1 << 20;

// A file of plain pixels that is cut to a sixteenth still shows what it has. A coding gets no
// margin over its most: most files lie far below it, so even those cut short pass, and a margin
// would turn 100 KB of LZW into four gigapixels.
constexpr double kTruncationAllowance = 16;

}  // namespace

int64_t DeliveredBytes(Size size, TKvPixelFormat format) {
  const int bits = format == kv1g ? 1 : format == kv8g || format == kv8p ? 8 : 24;
  // The size of any declared image, however large, without overflow.
  return SaturatingAdd(PackedDibRowsOffset(bits) + kPackedDibSpareSize,
                       SaturatingMultiply(CalcRowLen(size.width, bits), size.height));
}

double Density::PixelsIn(int64_t bytes) const {
  return static_cast<double>(bytes) * pixelsPerByte_ * (exact_ ? 1 : kTruncationAllowance);
}

Size CheckedSize(int64_t width, int64_t height) {
  constexpr int64_t kLongestSide = std::numeric_limits<int>::max();
  Require(width > 0 && height > 0 && width <= kLongestSide && height <= kLongestSide,
          "Impossible image size");
  return {static_cast<int>(width), static_cast<int>(height)};
}

void RequirePlausibleSize(int64_t availableBytes, Size size, Density density) {
  Require(!size.IsEmpty(), "Impossible image size");
  Require(size.Area() <= kAlwaysPlausiblePixels ||
              static_cast<double>(size.Area()) <= density.PixelsIn(availableBytes),
          "The image is far larger than its data");
}

void AllocateFor(int64_t availableBytes, TKvBitmap& bitmap, Size size, TKvPixelFormat format,
                 Density density) {
  RequirePlausibleSize(availableBytes, size, density);
  bitmap.AllocateFresh(size, format);
}

void RequireDeliverable(Size size, TKvPixelFormat format) {
  if (DeliveredBytes(size, format) > std::min(kMaxBlockSize, kLargestPackedDib)) {
    throw std::bad_alloc();
  }
}

size_t BufferLength(int64_t count) {
  if (count < 0 || count > kMaxBlockSize) throw std::bad_alloc();
  return static_cast<size_t>(count);
}

}  // namespace kovra
