// Bare rows of any depth: the scratch space of the resampling and blurring code.
#pragma once

#include <memory>

#include "platform/bytes.h"

namespace kovra {

class TKvWorkBitmap {
 public:
  TKvWorkBitmap() = default;
  TKvWorkBitmap(int width, int height, int bitCount) { Allocate(width, height, bitCount); }

  // The same shape as before keeps the content. Raises std::bad_alloc.
  void Allocate(int width, int height, int bitCount);
  void FreeImage() { *this = {}; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitCount() const { return bitCount_; }
  int RowLen() const { return rowLen_; }

  uint8_t* GetScanline(int row) { return bits_.get() + ptrdiff_t{rowLen_} * (height_ - 1 - row); }

 private:
  struct Free {
    void operator()(void* block) const;
  };

  int width_ = 0;
  int height_ = 0;
  int bitCount_ = 0;
  int rowLen_ = 0;
  std::unique_ptr<uint8_t, Free> bits_;
};

}  // namespace kovra
