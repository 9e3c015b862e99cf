// The system's video drawing service, which paints packed bitmaps of any depth and compression.
#pragma once

#include "platform/dib_section.h"

namespace kovra {

// An HDRAWDIB on Windows.
using DrawDibContext = void*;

// Null when it cannot be had, which is always so outside Windows.
DrawDibContext OpenDrawDib();
bool CloseDrawDib(DrawDibContext context);

// `bitmapInfo` is a bitmap information header followed by its colours.
bool DrawDibBitmap(DrawDibContext context, DeviceContext dc, Rect dest, const void* bitmapInfo,
                   const void* bits, Rect source, unsigned flags);

// The graphics interface's own way, unscaled at the origin. It knows no video compression, but
// takes the bit fields that some versions of the service refuse.
bool CopyDibToDevice(DeviceContext dc, Size size, const void* bitmapInfo, const void* bits);

// Returns the number of palette entries that were mapped.
unsigned RealizeDrawDib(DrawDibContext context, DeviceContext dc, bool background);

}  // namespace kovra
