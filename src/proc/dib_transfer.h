// Packed device-independent bitmaps: the form in which images go to the host, and come from video.
#pragma once

#include "model/bitmap.h"
#include "platform/memory.h"

namespace kovra {

class TKvDibbitmap;

// A rectangle as a packed bitmap of 1, 8 or 24 bits, with the header's image size left 0. A right
// or bottom edge of 0 stands for the bitmap's own. There is no block when none could be had, or
// when the block would be too large for the header's 32-bit sizes.
GlobalBlock _CopyBitmaptoDIBEx(const TKvBitmap& bitmap, Rect area, int dpiX, int dpiY);

// The same bytes for a whole image, which is used up: a platform bitmap gives its own block.
GlobalBlock MoveBitmapToDIB(TKvBitmap& bitmap, int dpiX, int dpiY);

struct DibDrawing {
  int bitCount = 0;  // Of the packed bitmap.
  bool drawn = false;
};

// Draws a packed bitmap into `target`, which gets 1 bit from 1 bit and otherwise 24. `bits` are its
// rows when they do not follow the header. A layout that is unknown or cut short is not drawn.
DibDrawing CopyDIBToDibbitmap(ConstByteSpan dib, TKvDibbitmap& target, ConstByteSpan bits = {});
DibDrawing CopyDIBToDibbitmap(GlobalHandle dib, TKvDibbitmap& target, ConstByteSpan bits = {});

}  // namespace kovra
