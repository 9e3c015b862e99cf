// Video frames and packed device-independent bitmaps, in their RGB and YUV layouts.
#pragma once

#include "model/bitmap.h"
#include "platform/memory.h"

namespace kovra {

// For video levels, where 16 is black and 235 white.
TRGBPixel YUVToRGB(int y, int u, int v);

// Makes `target` kv1g for one bit per pixel, else kv24RGB, and returns the bits per pixel. `dib`
// begins with an information header; the pixels are in `bits`, or without those, after the header
// and its colours. An unknown layout, and rows that the data lacks, stay black. Raises EBadData for
// a header that is cut short or whose size cannot be true.
int CopyDIBToKvBitmap(ConstByteSpan dib, TKvBitmap& target, ConstByteSpan bits = {});
int CopyDIBToKvBitmap(GlobalHandle dib, TKvBitmap& target, ConstByteSpan bits = {});

}  // namespace kovra
