/*
 * Keeps the raster in a TBitmap with a canvas, and reports failure to allocate as false instead of
 * an exception. Allocate and Assign both go through AllocateBits, which builds the new bitmap
 * completely before it replaces the old one.
 */
#include "model/dib_bitmap.h"

#include <new>

namespace kovra {

bool TKvDibbitmap::AllocateBits(int width, int height, int bitCount) {
  const Size size{width, height};
  if (size.IsEmpty() || (bitCount != 1 && bitCount != 24)) return false;
  try {
    TBitmap fresh = TBitmap::WithCanvas(size, bitCount == 1 ? pf1bit : pf24bit);
    if (fresh.Empty()) return false;
    bitmap_ = std::move(fresh);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

TKvPixelFormat TKvDibbitmap::GetPixelFormat() const {
  if (bitmap_.Empty()) return kvNoFormat;
  return bitmap_.PixelFormat() == pf1bit ? kv1g : kv24RGB;
}

bool TKvDibbitmap::Allocate(int width, int height, TKvPixelFormat format) {
  return (format == kv1g || format == kv24RGB) &&
         AllocateBits(width, height, PixelFormatBitCount(format));
}

void TKvDibbitmap::Assign(const TKvBaseBitmap& source) {
  const auto* other = dynamic_cast<const TKvDibbitmap*>(&source);
  // Assigning to itself must stop here, as AllocateBits would replace the rows with zeros before
  // they were copied.
  if (other == nullptr || other == this) return;
  // An empty source fails here, which leaves the present image in place.
  if (!AllocateBits(other->GetWidth(), other->GetHeight(), other->GetBitCount())) return;
  for (int y = 0; y < GetHeight(); ++y) CopyBytes(bitmap_.ScanLine(y), other->bitmap_.ScanLine(y));
}

}  // namespace kovra
