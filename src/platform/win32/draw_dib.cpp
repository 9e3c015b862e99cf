#include "platform/draw_dib.h"

#include "platform/win32/api.h"

// This one needs the Windows headers before it.
#include <vfw.h>

namespace kovra {

DrawDibContext OpenDrawDib() { return DrawDibOpen(); }

bool CloseDrawDib(DrawDibContext context) { return DrawDibClose(context) != FALSE; }

bool DrawDibBitmap(DrawDibContext context, DeviceContext dc, Rect dest, const void* bitmapInfo,
                   const void* bits, Rect source, unsigned flags) {
  // The service only reads through these two, though it does not declare them const.
  auto* header = static_cast<BITMAPINFOHEADER*>(const_cast<void*>(bitmapInfo));
  const BOOL drawn = DrawDibDraw(context, static_cast<HDC>(dc), dest.left, dest.top, dest.Width(),
                                 dest.Height(), header, const_cast<void*>(bits), source.left,
                                 source.top, source.Width(), source.Height(), flags);
  // The caller reads the pixels directly, so the drawing must not wait in a batch.
  GdiFlush();
  return drawn != FALSE;
}

bool CopyDibToDevice(DeviceContext dc, Size size, const void* bitmapInfo, const void* bits) {
  const int rows =
      SetDIBitsToDevice(static_cast<HDC>(dc), 0, 0, size.width, size.height, 0, 0, 0, size.height,
                        bits, static_cast<const BITMAPINFO*>(bitmapInfo), DIB_RGB_COLORS);
  GdiFlush();
  return rows > 0;
}

unsigned RealizeDrawDib(DrawDibContext context, DeviceContext dc, bool background) {
  return DrawDibRealize(context, static_cast<HDC>(dc), background);
}

}  // namespace kovra
