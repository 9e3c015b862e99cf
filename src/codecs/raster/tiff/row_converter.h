// Turns the decompressed rows of a TIFF image into rows of a bitmap and its alpha channel.
#pragma once

#include <functional>

#include "codecs/raster/tiff/image_vars.h"

namespace kovra::tiff {

class RowConverter {
 public:
  // Raises EBadData for samples that cannot be decoded. `bitmap` only tells what it can hold.
  RowConverter(const TTIFFVars& vars, TIOParamsVals& params, const TKvBitmap& bitmap,
               bool ignoreAlpha);

  TKvPixelFormat Format() const { return format_; }
  bool WantsAlphaChannel() const { return wantsAlpha_; }

  // Stores `width` pixels from `at` on, or as many as a short row holds.
  void Convert(ConstByteSpan row, int plane, TKvBitmap& bitmap, Point at, int width);

  // Fills `out`, which has room for exactly `count` pixels.
  using Kernel = std::function<void(ConstByteSpan in, ByteSpan out, int count)>;

 private:
  ConstByteSpan UndoPredictor(ConstByteSpan row, int count);
  void ConvertBits(ConstByteSpan row, ByteSpan dest, int x, int count);

  const TTIFFVars& vars_;
  TKvPixelFormat format_;
  bool wantsAlpha_;
  bool readsAlpha_;
  Kernel kernel_;
  Bytes scratch_;
};

}  // namespace kovra::tiff
