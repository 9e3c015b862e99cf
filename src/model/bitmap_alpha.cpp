// TKvBitmap: the alpha channel, and its exchange with masks.
#include "model/alpha_rows.h"
#include "model/bitmap.h"
#include "model/mask.h"

namespace kovra {
namespace {

// Walks both rows in step, so `alpha` must be kv8g and at least as large as `image`.
void MergeOver(TKvBitmap& image, const TKvBitmap& alpha, TRGBPixel background) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    const uint8_t* opacity = alpha.GetScanline(y);
    for (TRGBPixel& pixel : image.Pixels<TRGBPixel>(y)) {
      const int a = *opacity++;
      pixel = {MixBytes(background.Blue, pixel.Blue, a), MixBytes(background.Green, pixel.Green, a),
               MixBytes(background.Red, pixel.Red, a)};
    }
  }
}

}  // namespace

TKvBitmap TKvBitmap::CreateAsAlpha(int width, int height, TKvLocation location) {
  // The channel of a platform bitmap is kept in memory, not in a second platform bitmap.
  TKvBitmap alpha({width, height}, kv8g, location == kvTBitmap ? kvMemory : location);
  alpha.IsAlpha = true;
  alpha.Fill(kOpaque);
  return alpha;
}

TKvBitmap* TKvBitmap::GetAlphaChannel() {
  if (IsAlpha) return nullptr;
  if (!alpha_) AttachAlphaChannel(CreateAsAlpha(GetWidth(), GetHeight(), location_));
  // A platform bitmap may have been resized through its canvas or reference since the channel was
  // made, so an existing one is checked as well.
  SyncFromVclBitmap();
  return alpha_.get();
}

void TKvBitmap::AttachAlphaChannel(TKvBitmap alpha) {
  alpha.IsAlpha = true;
  // An alpha channel has no channel of its own. The size is not checked here; the next
  // GetAlphaChannel replaces one that does not match.
  alpha.alpha_.reset();
  alpha_ = std::make_unique<TKvBitmap>(std::move(alpha));
}

void TKvBitmap::RemoveAlphaChannel(bool merge, TColor background) {
  if (merge && alpha_ && GetPixelFormat() == kv24RGB) {
    // Goes through GetAlphaChannel rather than alpha_ so that the channel has the image's size.
    MergeOver(*this, *GetAlphaChannel(), ColorToRGBPixel(background));
  }
  alpha_.reset();
}

uint8_t TKvBitmap::GetAlphaValue(int x, int y) {
  // Even reading creates the channel when there is none.
  return (IsAlpha ? this : GetAlphaChannel())->GetPixel8(x, y);
}

void TKvBitmap::SetAlphaValue(int x, int y, uint8_t value) {
  (IsAlpha ? this : GetAlphaChannel())->SetPixel8(x, y, value);
  if (value != kOpaque) Full = false;
}

void TKvBitmap::CopyFromTKvMask(const TKvMask* mask) {
  if (mask == nullptr) return Fill(kOpaque);
  // A mask without bits leaves the bitmap as it was.
  if (mask->Bits().empty()) return;

  const bool bilevel = mask->BitsPerPixel() == 1;
  TKvBitmap copy = NewLike(mask->GetSize(), bilevel ? kv1g : kv8g);
  for (int y = 0; y < copy.GetHeight(); ++y) CopyBytes(copy.Row(y), mask->GetScanline(y));
  // Widened before the rows are adopted, so a failure still keeps the old pixels.
  if (IsAlpha) copy.SetPixelFormat(kv8g);
  AdoptRows(std::move(copy));
  alpha_.reset();
  // Set after AdoptRows, which clears it.
  Full = mask->Full;
}

void TKvBitmap::CopyToTKvMask(TKvMask& mask) const {
  if (GetPixelFormat() != kv1g && GetPixelFormat() != kv8g) {
    // The converted copy is kv8g, so this goes only one level deep.
    return ConvertedCopy(kv8g).CopyToTKvMask(mask);
  }
  mask.Allocate(GetWidth(), GetHeight(), PixelFormatBitCount(GetPixelFormat()));
  for (int y = 0; y < GetHeight(); ++y) CopyBytes(mask.GetScanline(y), Row(y));
  mask.Full = Full;
}

}  // namespace kovra
