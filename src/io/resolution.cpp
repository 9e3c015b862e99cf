/*
 * Evens out two differing resolutions by resampling one side of the image. A plan with the new
 * size and resolution is worked out first, and without one nothing changes. AdjustBitmapDPI then
 * returns a new bitmap and updates the caller's parameters, while TImageIO::AdjustDPI puts the new
 * pixels into its own bitmap and carries the alpha channel along.
 */
#include "io/resolution.h"

#include "io/image_io.h"
#include "model/settings.h"
#include "proc/resample.h"

namespace kovra {
namespace {

constexpr int kLeastDpi = 2;

struct SquarePixels {
  Size size;
  int dpi = 0;
};

// The product needs 64 bits, and `fromDpi` must not be zero, which the plan ensures. A side never
// vanishes: 3 pixels from 300 to 72 dpi give 0, which becomes 1.
int Rescaled(int length, int fromDpi, int toDpi) {
  // In integers, since a quotient in floating point can fall just short of a whole result.
  const int64_t result = int64_t{length} * toDpi / fromDpi;
  if (!std::in_range<int>(result)) throw std::bad_alloc();
  return std::max(static_cast<int>(result), 1);
}

// The shorter side changes, and takes on the resolution of the longer one.
std::optional<SquarePixels> PlanSquarePixels(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  const int dpiX = params.DpiX;
  const int dpiY = params.DpiY;
  if (dpiX == dpiY || dpiX <= 0 || dpiY <= 0 || bitmap.IsEmpty()) return std::nullopt;

  // The size in the parameters wins, and the bitmap's own is used only when that one is empty.
  Size size{params.Width, params.Height};
  if (size.IsEmpty()) size = bitmap.GetSize();
  // 400 x 100 pixels at 200 x 100 dpi become 400 x 200 at 200 dpi. With equal sides the width
  // changes.
  if (size.height < size.width)
    return SquarePixels{{size.width, Rescaled(size.height, dpiY, dpiX)}, dpiX};
  return SquarePixels{{Rescaled(size.width, dpiX, dpiY), size.height}, dpiY};
}

TKvBitmap Resampled(TKvBitmap& bitmap, Size size, bool filtered) {
  // This converts the source itself, so that the result made from it below has the same format.
  if (filtered) bitmap.SetPixelFormat(kv24RGB);
  TKvBitmap result = bitmap.NewLike(size, bitmap.GetPixelFormat());
  TKvProgressRecord silent;
  ResampleFiltered(bitmap, result, filtered ? rfFastLinear : rfNone, silent);
  return result;
}

}  // namespace

std::optional<TKvBitmap> AdjustBitmapDPI(TKvBitmap& bitmap, TIOParamsVals& params, bool filtered) {
  const std::optional<SquarePixels> plan = PlanSquarePixels(bitmap, params);
  if (!plan) return std::nullopt;

  TKvBitmap result = Resampled(bitmap, plan->size, filtered);
  // The setters reach the EXIF fields too, so only the resolution that differs goes through them.
  if (params.DpiX != plan->dpi) params.SetDpiX(plan->dpi);
  if (params.DpiY != plan->dpi) params.SetDpiY(plan->dpi);
  return result;
}

void TImageIO::ApplyDefaultDPI() {
  if (Params.DpiX < kLeastDpi) Params.SetDpiX(DefaultDpiX);
  if (Params.DpiY < kLeastDpi) Params.SetDpiY(DefaultDpiY);
}

void TImageIO::AdjustDPI() {
  if (!MakeConsistentBitmap()) return;
  TKvBitmap& bitmap = *KvBitmap();
  const std::optional<SquarePixels> plan = PlanSquarePixels(bitmap, Params);
  if (!plan) return;

  TKvBitmap result = Resampled(bitmap, plan->size, FilteredAdjustDPI);
  // The alpha channel belongs to the bitmap, so it is resampled before TakeImage replaces the
  // image.
  if (TKvBitmap* alpha = bitmap.AlphaChannel()) {
    TKvBitmap stretched = Resampled(*alpha, plan->size, /*filtered=*/false);
    stretched.Full = alpha->Full;
    result.AttachAlphaChannel(std::move(stretched));
  }
  bitmap.TakeImage(std::move(result));

  // Not through the setters: the EXIF fields keep what the file said.
  Params.DpiX = plan->dpi;
  Params.DpiY = plan->dpi;
}

}  // namespace kovra
