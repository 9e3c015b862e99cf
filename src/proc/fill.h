// Painting and inverting a rectangle of an image. Rectangles are clipped.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

// Changes only kv24RGB, and kv1g, which goes by the colour's red.
void FillBitmapRect(TKvBitmap& bitmap, Rect area, TRGBPixel color, TKvProgressRecord& progress);

// A kv8p bitmap has its palette inverted instead, whatever the rectangle.
void NegativeRect(TKvBitmap& bitmap, Rect area, TKvProgressRecord& progress);

// Complements whole rows with their padding, which exchanges the colours of a kv1g image.
void InvertBitmapWords(TKvBitmap& bitmap);

}  // namespace kovra
