// Scaling a picture to the size of another bitmap, by the nearest pixel or through a filter.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"
#include "model/resample_filter.h"

namespace kovra {

constexpr bool IsKernelFilter(TResampleFilter filter) {
  return filter >= rfTriangle && filter <= rfLinear;
}

constexpr bool IsProjection(TResampleFilter filter) {
  return filter == rfProjectBW || filter == rfProjectWB;
}

// The pixel format in which a filter delivers a picture.
constexpr TKvPixelFormat ResampledFormat(TKvPixelFormat source, TResampleFilter filter) {
  if (IsProjection(filter)) return kv1g;
  return source == kv1g && filter != rfNone ? kv24RGB : source;
}

// In all routines here `dest` is another bitmap, allocated by the caller at the size wanted. It is
// allocated anew when its format is not that of the result. An empty side leaves it as it is.

// Any pixel format and any filter, with the alpha channel. Transparent pixels of a kv24RGB source
// turn gray first, so that colours that nobody sees do not tint the edges.
void ResampleBitmap(TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter,
                    TKvProgressRecord& progress);

// The same without the alpha channel. The samples of kv8p, kv32f and kvCIELab are not mixed: they
// are stretched by the nearest pixel.
void ResampleFiltered(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter,
                      TKvProgressRecord& progress);

// Any pixel format, with the palette and without the alpha channel.
void ResampleNearest(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress);

// For alpha channels: kv8g stays kv8g, and every filter that has no kernel acts as rfFastLinear.
void ResampleGray8Filtered(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter);

// A kv1g source gives gray in kv24RGB, or kv1g from the projections.
void Resample1Bit(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter);

// Only a kv24RGB bitmap with an alpha channel changes.
void FillTransparentPixels(TKvBitmap& bitmap, TRGBPixel color);

// ---- The engines

// Linear interpolation in a direction that grows, a box average in one that does not. The same
// size gives a copy, in the source's format.
void ResampleFastLinear24(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress);
void ResampleFastLinear8(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress);
void ResampleFastLinear1To24(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress);

// Shrinks a part of a kv1g source to gray in kv24RGB.
void Resample1BitAveraged(const TKvBitmap& source, Rect part, TKvBitmap& dest);

// Area-weighted, interpolating in a direction that grows. The first takes kv24RGB and kv8g, the
// second kvRGB48 and kv16g; other formats are left alone.
void ResampleArea8(const TKvBitmap& source, TKvBitmap& dest, bool bicubic,
                   TKvProgressRecord& progress);
void ResampleArea16(const TKvBitmap& source, TKvBitmap& dest, bool bicubic,
                    TKvProgressRecord& progress);

// A pixel of the kv1g result takes the winning colour when any source pixel in its box has it.
void ProjectToBW24(const TKvBitmap& source, TKvBitmap& dest, bool whiteWins,
                   TKvProgressRecord& progress);
void ProjectToBW1(const TKvBitmap& source, TKvBitmap& dest, bool whiteWins,
                  TKvProgressRecord& progress);

}  // namespace kovra
