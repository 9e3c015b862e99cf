// Drawing a rectangle of a bitmap of any pixel format into a rectangle of a 24-bit one.
#pragma once

#include <optional>
#include <vector>

#include "proc/blend.h"
#include "proc/resample.h"

namespace kovra {

struct RenderOptions {
  // The most that any pixel covers what lies beneath: 255 is opaque.
  int Transparency = 255;
  // Applies to kv1g and kv24RGB sources; the others are drawn by the nearest pixel.
  TResampleFilter Filter = rfNone;
  // Applies to kv24RGB, kv32RGB and kvRGB48 sources, as do their contrast and channel offsets.
  TKvBlendOperation BlendOp = TKvBlendOperation::kNormal;
  bool UseAlpha = true;
  // A row that shows the same source row as the one above is copied from it, which is right only
  // over a uniform background or for opaque pixels.
  bool ReuseRows = false;
  std::optional<Rect> ClipRect;
};

// The source column and row of every destination column and row. Empty maps are filled; a caller
// that draws the same geometry again may pass them back.
struct RenderMaps {
  std::vector<int> ColumnMap;
  std::vector<int> RowMap;
};

// Only running out of memory or of disk space raises. Both rectangles are clipped. Nothing is drawn
// unless `dest` is kv24RGB and another bitmap, and its alpha channel stays as it is.
void RenderToTKvBitmapEx(const TKvBitmap& source, TKvBitmap& dest, RenderMaps& maps, Rect destRect,
                         Rect sourceRect, const RenderOptions& options);
void RenderToTKvBitmap(const TKvBitmap& source, TKvBitmap& dest, Rect destRect, Rect sourceRect,
                       const RenderOptions& options = {});

void RenderToVclBitmapEx(const TKvBitmap& source, TBitmap& dest, RenderMaps& maps, Rect destRect,
                         Rect sourceRect, const RenderOptions& options);
void RenderToVclBitmap(const TKvBitmap& source, TBitmap& dest, Rect destRect, Rect sourceRect,
                       const RenderOptions& options = {});

// Copies from kv1g or kv24RGB without blending. The alpha channel of `dest` receives the source's,
// limited to `transparency`. Views draw with it; the library itself renders with RenderToTKvBitmap.
void StretchRectTo(const TKvBitmap& source, TKvBitmap& dest, Rect destRect, Rect sourceRect,
                   TResampleFilter filter, int transparency);

}  // namespace kovra
