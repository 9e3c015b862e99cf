#include "model/size_gate.h"

#include <limits>
#include <new>

#include "platform/exceptions.h"

namespace kovra {
namespace {

// An image this small costs too little to argue about.
constexpr int64_t kAlwaysPlausiblePixels = 1 << 20;

// A file cut to a sixteenth of the least that its image needs still shows what it has.
constexpr double kTruncationAllowance = 16;

}  // namespace

Size CheckedSize(int64_t width, int64_t height) {
  constexpr int64_t kLongestSide = std::numeric_limits<int>::max();
  Require(width > 0 && height > 0 && width <= kLongestSide && height <= kLongestSide,
          "Impossible image size");
  return {static_cast<int>(width), static_cast<int>(height)};
}

void RequirePlausibleSize(int64_t availableBytes, Size size, double pixelsPerByte) {
  Require(!size.IsEmpty(), "Impossible image size");
  const double encodable = static_cast<double>(availableBytes) * pixelsPerByte;
  Require(size.Area() <= kAlwaysPlausiblePixels ||
              static_cast<double>(size.Area()) <= encodable * kTruncationAllowance,
          "The image is far larger than its data");
}

void AllocateFor(int64_t availableBytes, TKvBitmap& bitmap, Size size, TKvPixelFormat format,
                 double pixelsPerByte) {
  RequirePlausibleSize(availableBytes, size, pixelsPerByte);
  bitmap.AllocateFresh(size, format);
}

size_t BufferLength(int64_t count) {
  if (count < 0 || count > kMaxBlockSize) throw std::bad_alloc();
  return static_cast<size_t>(count);
}

}  // namespace kovra
