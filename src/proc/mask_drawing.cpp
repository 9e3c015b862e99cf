/*
 * Walks a target rectangle and hands each pixel that a mask selects to a small function, which
 * inverts, copies or colours it. The three public functions share ForEachStretched, where two
 * StretchMaps name the mask column and row for each target column and row. TrueColorTarget gives
 * two of them access to the bytes of a platform bitmap.
 */
#include "proc/mask_drawing.h"

#include "model/bit_rows.h"
#include "proc/gather.h"

namespace kovra {
namespace {

constexpr int kDashLength = 4;

// The pixels of a platform bitmap in true colour.
class TrueColorTarget {
 public:
  explicit TrueColorTarget(TBitmap& bitmap)
      : bitmap_(bitmap), pixelSize_(VclPixelFormatToBitCount(bitmap.PixelFormat()) / 8) {}

  // Empty for a bitmap of fewer bits.
  Size GetSize() const { return pixelSize_ >= 3 ? bitmap_.GetSize() : Size{}; }

  // Leaves out the fourth byte of a 32-bit pixel, so inverting or colouring keeps it.
  ByteSpan Pixel(int x, int y) { return bitmap_.ScanLine(y).subspan(x * pixelSize_, 3); }

 private:
  TBitmap& bitmap_;
  int pixelSize_;
};

// Calls visit(x, y, value) for the pixels of a rectangle that a window of the mask selects.
template <class Visit>
void ForEachStretched(const TKvMask& mask, Rect window, Rect rect, Size limit, Visit visit) {
  const StretchMap columns =
      MapByFixedSteps(ColumnsOf(rect), limit.width, ColumnsOf(window), mask.Width());
  const StretchMap rows =
      MapByFixedSteps(RowsOf(rect), limit.height, RowsOf(window), mask.Height());
  const bool bilevel = mask.BitsPerPixel() == 1;
  for (int y = rows.first; const int maskY : rows.sources) {
    const uint8_t* row = mask.GetScanline(maskY).data();
    for (int x = columns.first; const int maskX : columns.sources) {
      // A mask that is not 1-bit is read as one byte for each pixel, and visit gets that byte.
      const int value = bilevel ? GetRowBit(row, maskX) : row[maskX];
      if (value != 0) visit(x, y, value);
      ++x;
    }
    ++y;
  }
}

bool IsEnclosed(const TKvMask& mask, Point at) {
  return mask.IsPixelSet(at.x - 1, at.y) && mask.IsPixelSet(at.x + 1, at.y) &&
         mask.IsPixelSet(at.x, at.y - 1) && mask.IsPixelSet(at.x, at.y + 1);
}

}  // namespace

void DrawMaskInverted(const TKvMask& mask, Rect window, TBitmap& target, Rect targetRect) {
  if (mask.IsEmpty() || mask.BitsPerPixel() != 1) return;
  TrueColorTarget pixels(target);
  ForEachStretched(mask, window, targetRect, pixels.GetSize(),
                   [&](int x, int y, int) { InvertBytes(pixels.Pixel(x, y)); });
}

void ScaleMaskWindow(const TKvMask& mask, Rect window, Size view, TKvMask& scaled) {
  if (scaled.GetSize() == view && scaled.BitsPerPixel() == mask.BitsPerPixel()) {
    // Only selected pixels are written below, so the old ones must go first.
    scaled.Clear();
  } else {
    scaled.Allocate(view.width, view.height, mask.BitsPerPixel());
  }
  ForEachStretched(mask, window, Rect::Of(view), view,
                   [&](int x, int y, int value) { scaled.SetPixel(x, y, value); });
}

void DrawMaskOutline(const TKvMask& mask, TBitmap& target, Point origin, TColor first,
                     TColor second) {
  const std::array<TRGBPixel, 2> colors = {ColorToRGBPixel(first), ColorToRGBPixel(second)};
  // As large as the mask, so subtracting the origin from a target pixel gives its mask pixel.
  const Rect placed{origin.x, origin.y, origin.x + mask.Width(), origin.y + mask.Height()};
  TrueColorTarget pixels(target);
  ForEachStretched(
      mask, Rect::Of(mask.GetSize()), placed, pixels.GetSize(), [&](int x, int y, int) {
        if (IsEnclosed(mask, {x - origin.x, y - origin.y})) return;
        // Sums x + y of 0 to 3 take the first colour, 4 to 7 the second, 8 the first again. They
        // count from the target's corner, so the dashes do not move along with the mask.
        SpanOf<TRGBPixel>(pixels.Pixel(x, y)).front() = colors[(x + y) / kDashLength % 2];
      });
}

}  // namespace kovra
