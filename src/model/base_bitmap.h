// What every raster of the library offers.
#pragma once

#include "model/file_buffer.h"
#include "model/pixel.h"

namespace kovra {

class TKvBaseBitmap {
 public:
  virtual ~TKvBaseBitmap() = default;

  // Rows count from the top.
  virtual uint8_t* GetScanline(int row) = 0;
  virtual const uint8_t* GetScanline(int row) const = 0;
  virtual int GetBitCount() const = 0;
  virtual int GetHeight() const = 0;
  virtual int GetWidth() const = 0;
  virtual TKvPixelFormat GetPixelFormat() const = 0;
  virtual int GetRowLen() const = 0;
  virtual TRGBPixel GetPaletteColor(int index) const = 0;
  virtual void SetPaletteColor(int index, TRGBPixel color) = 0;
  virtual int GetPaletteLen() const = 0;
  virtual bool Allocate(int width, int height, TKvPixelFormat format) = 0;

  // Copies a bitmap of the same class, and ignores any other.
  virtual void Assign(const TKvBaseBitmap& source) = 0;

  // How rows that lie in a file are fetched for writing.
  TKvAccess Access = TKvAccess::kReadWrite;

 protected:
  TKvBaseBitmap() = default;
  TKvBaseBitmap(const TKvBaseBitmap&) = default;
  TKvBaseBitmap& operator=(const TKvBaseBitmap&) = default;
};

}  // namespace kovra
