// A raster of 1 or 24 bits that the system draws video frames and metafiles into.
#pragma once

#include <utility>

#include "model/base_bitmap.h"

namespace kovra {

class TKvDibbitmap final : public TKvBaseBitmap {
 public:
  // Zero-filled. False, with the old image kept, when the memory or a device context cannot be had;
  // outside Windows there is none.
  bool AllocateBits(int width, int height, int bitCount);
  void FreeBits() { bitmap_ = TBitmap(); }
  // Gives up the rows, and with them the context that draws into them.
  TBitmap TakeBits() { return std::exchange(bitmap_, TBitmap()); }

  // Null while it is empty.
  DeviceContext DC() { return bitmap_.Empty() ? nullptr : bitmap_.Canvas(); }

  uint8_t* GetScanline(int row) override { return bitmap_.ScanLine(row).data(); }
  const uint8_t* GetScanline(int row) const override { return bitmap_.ScanLine(row).data(); }
  int GetBitCount() const override { return PixelFormatBitCount(GetPixelFormat()); }
  int GetHeight() const override { return bitmap_.Height(); }
  int GetWidth() const override { return bitmap_.Width(); }
  TKvPixelFormat GetPixelFormat() const override;
  int GetRowLen() const override { return bitmap_.RowLen(); }

  TRGBPixel GetPaletteColor(int) const override { return kBlack; }
  void SetPaletteColor(int, TRGBPixel) override {}
  int GetPaletteLen() const override { return 0; }

  // Only kv1g and kv24RGB.
  bool Allocate(int width, int height, TKvPixelFormat format) override;
  void Assign(const TKvBaseBitmap& source) override;

 private:
  TBitmap bitmap_;
};

}  // namespace kovra
