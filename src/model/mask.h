// A one-channel raster that says which pixels are selected or visible (1 bit), or how much (8
// bits).
#pragma once

#include <limits>

#include "model/bitmap.h"

namespace kovra {

class TKvMask {
 public:
  // In a list of points, this x ends one polygon and starts the next.
  static constexpr int kPolygonBreak = 0xFFFFF;

  // Zero-filled, with an empty box. Raises std::bad_alloc.
  void Allocate(int width, int height, int bitsPerPixel);
  void Resize(int width, int height);
  void FreeBits();

  Size GetSize() const { return size_; }
  int Width() const { return size_.width; }
  int Height() const { return size_.height; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  int RowLen() const { return rowLen_; }

  // All rows, the bottom one first.
  ByteSpan Bits() { return bits_; }
  ConstByteSpan Bits() const { return bits_; }

  ByteSpan GetScanline(int y) { return Bits().subspan(RowOffset(y), rowLen_); }
  ConstByteSpan GetScanline(int y) const { return Bits().subspan(RowOffset(y), rowLen_); }

  // Outside the mask pixels read as 0 and cannot be set.
  int GetPixel(int x, int y) const;
  bool IsPixelSet(int x, int y) const { return GetPixel(x, y) != 0; }
  void SetPixel(int x, int y, int value);

  // These two leave the box as it is. The run is inclusive; the result is its clipped length.
  int SetRun(int value, int x1, int x2, int y);
  void Fill(int value);
  void Clear();

  bool IsEmpty() const { return X1 == kNoBounds; }
  void RecalcBounds();
  void RecalcFull();

  // Even-odd fill; the right and bottom edges lie outside. Views fill selection outlines with it.
  void FillPolygons(int value, std::span<const Point> points);
  void FillPolygon(int value, std::span<const Point> points);

  // With `clip` what leaves the mask is lost; without it the move is shortened to fit.
  void MoveContent(int& dx, int& dy, bool clip);

  // A bitmap that "holds the box" has the box's top left corner at its origin.
  void CopyMaskedPixels(TKvBitmap& dest, const TKvBitmap& source, bool destHoldsBox,
                        bool sourceHoldsBox, bool alsoAlpha) const;

  // The inclusive box around the set pixels.
  int X1 = kNoBounds;
  int Y1 = kNoBounds;
  int X2 = 0;
  int Y2 = 0;

  // Every pixel is fully set. Whoever writes rows directly keeps this and the box true.
  bool Full = false;

 private:
  static constexpr int kNoBounds = std::numeric_limits<int>::max();

  size_t RowOffset(int y) const { return static_cast<size_t>(size_.height - 1 - y) * rowLen_; }
  void ClearBounds();
  void GrowBounds(int x1, int y1, int x2, int y2);
  void LimitBounds();

  Size size_;
  int bitsPerPixel_ = 0;
  int rowLen_ = 0;
  Bytes bits_;
};

}  // namespace kovra
