/*
 * Picks a scaling engine from the pixel format and the filter, and leaves the arithmetic to that
 * engine. ResampleFiltered makes the choice and hands kv1g sources with a filter to Resample1Bit,
 * while ResampleBitmap wraps it to bring the alpha channel along. The functions at the end are
 * guarded entrances to single engines, which leave `dest` untouched when the source has another
 * format.
 */
#include "proc/resample.h"

#include "proc/resampling/engines.h"

namespace kovra {

void ResampleBitmap(TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter,
                    TKvProgressRecord& progress) {
  if (source.IsEmpty() || dest.IsEmpty()) return;
  // This overwrites pixels of the caller's own bitmap, which is why `source` is not const. It has
  // to come before the colours are mixed.
  FillTransparentPixels(source, GrayPixel(128));
  ResampleFiltered(source, dest, filter, progress);
  if (!source.HasAlphaChannel()) return;

  // Fetched only now, because ResampleFiltered may have allocated `dest` anew.
  TKvBitmap& alpha = *dest.GetAlphaChannel();
  ResampleGray8Filtered(*source.AlphaChannel(), alpha, filter);
  alpha.Full = source.AlphaChannel()->Full;
}

void ResampleFiltered(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter,
                      TKvProgressRecord& progress) {
  const TKvPixelFormat format = source.GetPixelFormat();
  // kv1g has its own choice of engines, so rfBilinear and rfBicubic end in fast linear there. Its
  // engines run with a silent record, and the caller's `progress` gets no reports.
  if (format == kv1g && filter != rfNone) {
    Resample1Bit(source, dest, filter);
  } else if (IsProjection(filter)) {
    ProjectToBW(source, dest, filter == rfProjectWB, progress);
  } else if (filter == rfNone || !HasMixableSamples(format)) {
    ResampleNearest(source, dest, progress);
  } else if (IsKernelFilter(filter)) {
    ResampleByKernel(source, dest, filter, progress);
  } else if (filter == rfBilinear || filter == rfBicubic) {
    ResampleArea(source, dest, filter == rfBicubic, progress);
  } else {
    ResampleFastLinear(source, dest, progress);
  }
}

void ResampleGray8Filtered(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter) {
  TKvProgressRecord silent;
  // Relies on the order of the enum: filters up to rfLinear pass unchanged, later ones become
  // rfFastLinear.
  ResampleFiltered(source, dest, filter <= rfLinear ? filter : rfFastLinear, silent);
}

void Resample1Bit(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter) {
  if (source.GetPixelFormat() != kv1g) return;
  TKvProgressRecord silent;
  // ResampleFiltered does not pass rfNone on to here, but a direct caller may.
  if (filter == rfNone) {
    ResampleNearest(source, dest, silent);
  } else if (IsProjection(filter)) {
    ProjectToBW1(source, dest, filter == rfProjectWB, silent);
  } else if (IsKernelFilter(filter)) {
    ResampleByKernel(source, dest, filter, silent);
  } else {
    ResampleFastLinear1To24(source, dest, silent);
  }
}

void FillTransparentPixels(TKvBitmap& bitmap, TRGBPixel color) {
  const TKvBitmap* alpha = bitmap.AlphaChannel();
  if (alpha == nullptr || bitmap.GetPixelFormat() != kv24RGB) return;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* opacity = alpha->GetScanline(y);
    for (TRGBPixel& pixel : bitmap.Pixels<TRGBPixel>(y)) {
      // Only an alpha of exactly 0 counts. A pixel with alpha 1 keeps its colour, as it can still
      // be seen.
      if (*opacity++ == 0) pixel = color;
    }
  }
}

void ResampleFastLinear24(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress) {
  if (source.GetPixelFormat() == kv24RGB) ResampleFastLinear(source, dest, progress);
}

void ResampleFastLinear8(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress) {
  if (source.GetPixelFormat() == kv8g) ResampleFastLinear(source, dest, progress);
}

void ResampleFastLinear1To24(const TKvBitmap& source, TKvBitmap& dest,
                             TKvProgressRecord& progress) {
  if (source.GetPixelFormat() == kv1g) ResampleFastLinear(source, dest, progress);
}

void ResampleArea8(const TKvBitmap& source, TKvBitmap& dest, bool bicubic,
                   TKvProgressRecord& progress) {
  if (PixelFormatSet{kv24RGB, kv8g}.Contains(source.GetPixelFormat())) {
    ResampleArea(source, dest, bicubic, progress);
  }
}

void ResampleArea16(const TKvBitmap& source, TKvBitmap& dest, bool bicubic,
                    TKvProgressRecord& progress) {
  if (PixelFormatSet{kvRGB48, kv16g}.Contains(source.GetPixelFormat())) {
    ResampleArea(source, dest, bicubic, progress);
  }
}

void ProjectToBW24(const TKvBitmap& source, TKvBitmap& dest, bool whiteWins,
                   TKvProgressRecord& progress) {
  if (source.GetPixelFormat() == kv24RGB) ProjectToBW(source, dest, whiteWins, progress);
}

void ProjectToBW1(const TKvBitmap& source, TKvBitmap& dest, bool whiteWins,
                  TKvProgressRecord& progress) {
  if (source.GetPixelFormat() == kv1g) ProjectToBW(source, dest, whiteWins, progress);
}

}  // namespace kovra
