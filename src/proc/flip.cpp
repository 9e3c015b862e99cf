/*
 * Mirrors an image in place by swapping pixels within rows, or whole rows with each other.
 * FlipBitmap runs FlipPixels on the image and then on its alpha channel, if there is one.
 */
#include "proc/flip.h"

#include "model/bit_rows.h"
#include "proc/raw_pixel.h"

namespace kovra {
namespace {

// Reversing the bytes brings the unused bits of the last one to the front; they are shifted out.
void MirrorBits(ByteSpan row, int width) {
  std::reverse(row.begin(), row.end());
  // For a width of 10 this is 6. The 2 reversed bytes then begin with 6 unused bits, so each
  // result byte takes the low 2 bits of its own byte and the high 6 of the next, which the loop
  // has not changed yet.
  const int unused = -width & 7;
  for (size_t i = 0; i < row.size(); ++i) {
    const int next = i + 1 < row.size() ? BitReverseTable[row[i + 1]] : 0;
    row[i] = static_cast<uint8_t>((BitReverseTable[row[i]] << 8 | next) >> (8 - unused));
  }
}

void MirrorRows(TKvBitmap& bitmap) {
  if (bitmap.GetPixelFormat() == kv1g) {
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      // Cut to the used bytes, or the padding would be mirrored into the image.
      MirrorBits(bitmap.Row(y).first(bitmap.UsedRowLen()), bitmap.GetWidth());
    }
    return;
  }
  WithRawPixel(bitmap.GetPixelFormat(), [&]<class Pixel>(Pixel) {
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      const std::span<Pixel> row = bitmap.Pixels<Pixel>(y);
      // The row must not be empty, or size() - 1 would wrap; FlipPixels sees to that.
      for (size_t left = 0, right = row.size() - 1; left < right; ++left, --right) {
        const Pixel kept = row[left];
        row[left] = row[right];
        row[right] = kept;
      }
    }
  });
}

void ReverseRowOrder(TKvBitmap& bitmap) {
  const int rowLen = bitmap.GetRowLen();
  for (int top = 0, bottom = bitmap.GetHeight() - 1; top < bottom; ++top, --bottom) {
    const RowBand upper = bitmap.Band(top, 1);
    const RowBand lower = bitmap.Band(bottom, 1);
    std::swap_ranges(upper[top], upper[top] + rowLen, lower[bottom]);
  }
}

}  // namespace

void FlipPixels(TKvBitmap& bitmap, TKvFlipDirection direction) {
  if (bitmap.IsEmpty()) return;
  if (direction == kvfdHorizontal) {
    MirrorRows(bitmap);
  } else {
    ReverseRowOrder(bitmap);
  }
}

void FlipBitmap(TKvBitmap& bitmap, TKvFlipDirection direction) {
  FlipPixels(bitmap, direction);
  if (TKvBitmap* alpha = bitmap.AlphaChannel()) FlipPixels(*alpha, direction);
}

}  // namespace kovra
