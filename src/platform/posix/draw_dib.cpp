/*
 * Each call gives its failure value: a null context, false for closing and drawing, and 0 palette
 * entries mapped.
 */
#include "platform/draw_dib.h"

namespace kovra {

DrawDibContext OpenDrawDib() { return nullptr; }

bool CloseDrawDib(DrawDibContext) { return false; }

bool DrawDibBitmap(DrawDibContext, DeviceContext, Rect, const void*, const void*, Rect, unsigned) {
  return false;
}

bool CopyDibToDevice(DeviceContext, Size, const void*, const void*) { return false; }

unsigned RealizeDrawDib(DrawDibContext, DeviceContext, bool) { return 0; }

}  // namespace kovra
