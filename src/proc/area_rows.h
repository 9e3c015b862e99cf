// The loop of every worker that changes a rectangle in place.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

// Calls `change` with each row of the clipped rectangle, whole, and with that rectangle.
template <class Change>
void ChangeAreaRows(TKvBitmap& bitmap, Rect area, TKvProgressRecord& progress, Change change) {
  area = area.ClippedTo(bitmap.GetSize());
  bitmap.Full = false;
  RowProgress rows(progress, area.Height() - 0.5);
  for (int y = area.top; y < area.bottom; ++y) {
    change(bitmap.Row(y), area);
    rows.Next();
  }
}

// Calls `change` with each pixel of the clipped rectangle.
template <class Pixel, class Change>
void ChangeAreaPixels(TKvBitmap& bitmap, Rect area, TKvProgressRecord& progress, Change change) {
  ChangeAreaRows(bitmap, area, progress, [&](ByteSpan row, Rect inside) {
    for (Pixel& pixel : SpanOf<Pixel>(row).subspan(inside.left, inside.Width())) change(pixel);
  });
}

}  // namespace kovra
