/*
 * Allocates one block for all rows of a scratch bitmap and records its shape.
 */
#include "model/work_bitmap.h"

#include <climits>
#include <new>

#include "model/pixel.h"
#include "platform/memory.h"

namespace kovra {

void TKvWorkBitmap::Free::operator()(void* block) const { TaggedFree(block); }

void TKvWorkBitmap::Allocate(int width, int height, int bitCount) {
  if (width == width_ && height == height_ && bitCount == bitCount_) return;
  // Freeing first avoids holding two blocks at once, and leaves the bitmap empty if the size is
  // refused below.
  FreeImage();
  if (width <= 0 || height <= 0 || bitCount <= 0) return;

  const int64_t rowLen = CalcRowLen(width, bitCount);
  // The row test comes first, which keeps the product within 64 bits.
  if (rowLen > INT_MAX || rowLen * height > kMaxBlockSize) throw std::bad_alloc();
  bits_.reset(static_cast<uint8_t*>(TaggedAlloc(static_cast<size_t>(rowLen * height))));
  if (bits_ == nullptr) throw std::bad_alloc();

  width_ = width;
  height_ = height;
  bitCount_ = bitCount;
  rowLen_ = static_cast<int>(rowLen);
}

}  // namespace kovra
