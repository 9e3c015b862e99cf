// TKvMask: copying pixels through the mask.
#include "model/bit_rows.h"
#include "model/mask.h"

namespace kovra {
namespace {

// The part of the mask that is visited, and where its origin lies for each of the two bitmaps.
struct Window {
  // In mask coordinates, with right and bottom excluded, unlike the mask's own box.
  Rect area;
  // If the box starts at column 40 and the bitmap holds the box, mask column 45 is its column 5.
  // For a bitmap that covers the whole mask the origin is 0 and the column stays 45.
  Point destOrigin;
  Point sourceOrigin;
};

// Calls copy(destRow, destX, sourceRow, sourceX, strength) for every pixel of the window.
template <class Copy>
void ForEachPixel(const TKvMask& mask, const Window& window, TKvBitmap& dest,
                  const TKvBitmap* source, Copy copy) {
  for (int y = window.area.top; y < window.area.bottom; ++y) {
    uint8_t* out = dest.GetScanline(y - window.destOrigin.y);
    const uint8_t* in = source ? source->GetScanline(y - window.sourceOrigin.y) : nullptr;
    for (int x = window.area.left; x < window.area.right; ++x) {
      copy(out, x - window.destOrigin.x, in, x - window.sourceOrigin.x, mask.GetPixel(x, y));
    }
  }
}

// Both bitmaps must have the same pixel format, which the caller checks.
void CopyColors(const TKvMask& mask, const Window& window, TKvBitmap& dest,
                const TKvBitmap& source) {
  const TKvPixelFormat format = source.GetPixelFormat();
  const int bytes = source.GetBitCount() / 8;
  const auto visit = [&](auto copy) { ForEachPixel(mask, window, dest, &source, copy); };
  // This case comes first because a 1-bit pixel has no whole bytes: `bytes` is 0 here.
  if (format == kv1g) {
    visit([](uint8_t* out, int to, const uint8_t* in, int from, int strength) {
      if (strength != 0) SetRowBit(out, to, GetRowBit(in, from));
    });
  } else if (mask.BitsPerPixel() == 8 && (format == kv24RGB || format == kv8g)) {
    visit([=](uint8_t* out, int to, const uint8_t* in, int from, int strength) {
      for (int i = 0; i < bytes; ++i) {
        out[to * bytes + i] = MixBytes(out[to * bytes + i], in[from * bytes + i], strength);
      }
    });
  } else {
    // Formats whose bytes cannot be mixed one by one, such as palette indexes, are copied whole;
    // any strength but 0 counts as set.
    visit([=](uint8_t* out, int to, const uint8_t* in, int from, int strength) {
      if (strength != 0) std::copy_n(in + from * bytes, bytes, out + to * bytes);
    });
  }
}

void CopyAlpha(const TKvMask& mask, const Window& window, TKvBitmap& dest,
               const TKvBitmap* source) {
  // Brings the 0 and 1 of a 1-bit mask to the 0 to 255 of alpha values.
  const int scale = mask.BitsPerPixel() == 1 ? 255 : 1;
  ForEachPixel(mask, window, dest, source,
               [=](uint8_t* out, int to, const uint8_t* in, int from, int strength) {
                 // The lower value wins: alpha 200 under strength 90 gives 90. A source without
                 // alpha counts as opaque. Unlike the colours, pixels with strength 0 are written
                 // too and become transparent.
                 out[to] = static_cast<uint8_t>(std::min(in ? in[from] : 255, strength * scale));
               });
  dest.Full = false;
}

}  // namespace

void TKvMask::CopyMaskedPixels(TKvBitmap& dest, const TKvBitmap& source, bool destHoldsBox,
                               bool sourceHoldsBox, bool alsoAlpha) const {
  if (IsEmpty() || dest.IsEmpty() || source.IsEmpty() || &dest == &source) return;
  Window window{.area = Rect{X1, Y1, X2 + 1, Y2 + 1}.ClippedTo(size_)};
  // Shrinks the window to what the bitmap covers. Left and top never change, so both calls see the
  // same corner: a bitmap 10 wide that holds a box from column 40 ends the window at 50.
  const auto place = [&](const TKvBitmap& bitmap, bool holdsBox) {
    const Point origin = holdsBox ? Point{window.area.left, window.area.top} : Point{};
    window.area.right = std::min(window.area.right, origin.x + bitmap.GetWidth());
    window.area.bottom = std::min(window.area.bottom, origin.y + bitmap.GetHeight());
    return origin;
  };
  window.destOrigin = place(dest, destHoldsBox);
  window.sourceOrigin = place(source, sourceHoldsBox);

  // With different formats the colours stay as they are, but alpha may still be copied.
  if (dest.GetPixelFormat() == source.GetPixelFormat()) CopyColors(*this, window, dest, source);
  if (alsoAlpha && !dest.IsAlpha) {
    CopyAlpha(*this, window, *dest.GetAlphaChannel(), source.AlphaChannel());
  }
}

}  // namespace kovra
