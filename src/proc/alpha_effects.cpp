/*
 * Builds drop shadows inside a bitmap's own alpha channel and rounds corners by clearing alpha
 * values. Both shadows save a copy of the alpha channel, then blur and shift the channel itself,
 * so that it holds the shadow. PaintShadow then merges the two: the picture gets its saved values
 * back, and pixels that only the shadow reaches get the shadow's colour. RoundCorners follows one
 * curve for the top corners and another for the bottom ones, and CutCorners mirrors each to both
 * ends of the rows.
 */
#include "proc/alpha_effects.h"

#include <cmath>
#include <vector>

#include "model/alpha_rows.h"
#include "model/bit_rows.h"
#include "model/shapes.h"
#include "proc/blur.h"

namespace kovra {
namespace {

// PaintShadow relies on this check: it takes any format but kv1g for 24-bit pixels.
bool CastsShadow(const TKvBitmap& bitmap) {
  return !bitmap.IsEmpty() && bitmap.HasAlphaChannel() &&
         PixelFormatSet{kv1g, kv24RGB}.Contains(bitmap.GetPixelFormat());
}

// The result is shared between two opposite sides, hence the doubled offset. Offset (3, -5) with
// radius 2 gives 2 * 5 + 10 = 20, or 10 pixels on each side.
int ShadowMargin(Point offset, double radius) {
  const int reach = std::max(std::abs(offset.x), std::abs(offset.y));
  return std::max(2 * reach + Trunc(radius * 5), 1);
}

Rect Grown(Rect rect, int margin, Size limit) {
  return Rect{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin}
      .ClippedTo(limit);
}

void Shift(TKvBitmap& alpha, Rect rect, Point offset) {
  if (offset == Point{} || rect.IsEmpty()) return;
  // The last column and row are passed as inclusive, while a Rect ends one past them.
  alpha.MoveRegion(rect.left, rect.top, rect.right - 1, rect.bottom - 1, rect.left + offset.x,
                   rect.top + offset.y, 0);
}

// Lays a half-transparent pixel over its shadow, and returns the alpha value of both together.
uint8_t ComposeOverShadow(TRGBPixel& pixel, uint8_t ownAlpha, uint8_t shadowAlpha,
                          TRGBPixel shadowColor) {
  const double cover = ownAlpha / 255.0;
  const double shade = shadowAlpha / 255.0;
  const auto channel = [&](uint8_t own, uint8_t shadow) {
    // The shadow tints the pixel's own colour only as far as it is dense. With both alpha values
    // at 128, an own value of 200 over a black shadow gives 99 here and 149 in the end, and the
    // joint alpha value is 191.
    const int behind = Trunc(shadow * shade + (1 - shade) * own);
    return ClampByte(Trunc(cover * own + (1 - cover) * behind));
  };
  pixel = MakeRGBPixel(channel(pixel.Red, shadowColor.Red), channel(pixel.Green, shadowColor.Green),
                       channel(pixel.Blue, shadowColor.Blue));
  return ClampByte(Trunc((cover + shade * (1 - cover)) * 255));
}

struct ShadowPaint {
  TRGBPixel color = kBlack;
  double fading = 1;  // Divides the shadow's alpha values.
  bool showsThrough = false;
};

// The alpha channel holds the shadow; the picture, with its own alpha values, is put back on top.
void PaintShadow(TKvBitmap& bitmap, const TKvBitmap& ownAlpha, Rect rect, ShadowPaint paint) {
  const bool bilevel = bitmap.GetPixelFormat() == kv1g;
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* row = bitmap.GetScanline(y);
    // For kv1g this pointer must stay unused, so callers may set showsThrough only for kv24RGB.
    auto* pixels = reinterpret_cast<TRGBPixel*>(row);
    uint8_t* alpha = bitmap.AlphaChannel()->GetScanline(y);
    const uint8_t* own = ownAlpha.GetScanline(y);
    for (int x = rect.left; x < rect.right; ++x) {
      // Where the picture has alpha of its own, that value replaces the shadow's, unless the pixel
      // is half transparent and the shadow may show through it. Where neither has any alpha, the
      // pixel keeps its colour.
      if (own[x] != 0) {
        const bool mixes = paint.showsThrough && own[x] != kOpaque;
        alpha[x] = mixes ? ComposeOverShadow(pixels[x], own[x], alpha[x], paint.color) : own[x];
      } else if (alpha[x] != 0) {
        alpha[x] = static_cast<uint8_t>(alpha[x] / paint.fading);
        if (bilevel) {
          SetRowBit(row, x, false);
        } else {
          pixels[x] = paint.color;
        }
      }
    }
  }
  bitmap.AlphaChannel()->Full = false;
}

TKvBitmap CopyOfAlpha(const TKvBitmap& bitmap) {
  TKvBitmap copy;
  copy.CopyFromTKvBitmap(*bitmap.AlphaChannel());
  return copy;
}

// Clears both ends of each row, by the most that any point at or inward of that row asks for. A
// point holds a number of columns and a number of rows, both counted from the corner.
void CutCorners(TKvBitmap& alpha, std::span<const Point> cuts, bool fromTop) {
  const Size size = alpha.GetSize();
  // There is one entry for each count of rows from 0 to the full height, hence the extra one.
  std::vector<int> widths(static_cast<size_t>(size.height) + 1);
  for (const Point cut : cuts) {
    int& width = widths[std::clamp(cut.y, 0, size.height)];
    // Keeps the largest cut for this row count; the stored width is the lower bound of the clamp
    // and never exceeds the bitmap's width.
    width = std::clamp(cut.x, width, size.width);
  }
  // Runs from the innermost row towards the corner with a growing maximum, so rows between two
  // points are cut as well. A single point (3, 2) clears 3 columns in the second row and in the
  // first.
  for (int rows = size.height, width = 0; rows > 0; --rows) {
    width = std::max(width, widths[rows]);
    if (width == 0) continue;
    const ByteSpan row = alpha.Pixels<uint8_t>(fromTop ? rows - 1 : size.height - rows);
    std::fill_n(row.begin(), width, 0);
    std::fill_n(row.end() - width, width, 0);
  }
}

}  // namespace

void SoftShadow(TKvBitmap& bitmap, const SoftShadowOptions& options, TKvProgressRecord& progress) {
  if (!CastsShadow(bitmap)) return;
  // Enlarging comes first, because the rectangle, the saved copy and the blur must share the final
  // size.
  if (options.Enlarge) {
    const int margin = ShadowMargin(options.Offset, options.Radius);
    bitmap.Resize(bitmap.GetWidth() + margin, bitmap.GetHeight() + margin, 0, 0, Placement::kCenter,
                  Placement::kCenter);
  }
  const Rect all = Rect::Of(bitmap.GetSize());
  const TKvBitmap ownAlpha = CopyOfAlpha(bitmap);
  GaussianBlur(*bitmap.AlphaChannel(), options.Radius, progress);
  Shift(*bitmap.AlphaChannel(), all, options.Offset);

  // Intensity 100 divides the shadow's alpha by 1, 50 by 2 and 0 by 3.
  const double fading = 3 - std::clamp(options.Intensity, 0, 100) / 100.0 * 2;
  PaintShadow(bitmap, ownAlpha, all,
              {options.ShadowColor, fading, bitmap.GetPixelFormat() == kv24RGB});
}

void ObjectShadow(TKvBitmap& bitmap, Point offset, double radius, Rect object) {
  if (!CastsShadow(bitmap)) return;
  constexpr double kBoxBlurRadius = 2;
  const int margin = ShadowMargin(offset, radius == 0 ? kBoxBlurRadius : radius);
  const TKvBitmap ownAlpha = CopyOfAlpha(bitmap);

  TKvBitmap& alpha = *bitmap.AlphaChannel();
  // Half the margin takes the blur, and the other half covers the shift. Offset 4 with radius 0
  // gives a margin of 18: the blurred area grows by 9 and moves by 4, which stays inside the 18
  // that are painted below.
  const Rect blurred = Grown(object, margin / 2, bitmap.GetSize());
  if (radius == 0) {
    ApplyFilter3x3(alpha, PredefinedFilters[kBlurFilterIndex], blurred);
  } else {
    GaussianBlurRect8(alpha, blurred, radius);
  }
  Shift(alpha, blurred, offset);
  PaintShadow(bitmap, ownAlpha, Grown(object, margin, bitmap.GetSize()), {});
}

void RoundCorners(TKvBitmap& bitmap, int radiusX, int radiusY) {
  if (bitmap.IsEmpty() || radiusX <= 0 || radiusY <= 0) return;
  TKvBitmap* alpha = bitmap.GetAlphaChannel();
  if (alpha == nullptr) return;
  const int count = radiusX + radiusY;

  // The curve runs from the left edge to the top edge, bent towards the corner at (0, 0). Larger
  // radii get more points, and CutCorners fills rows that no point hits.
  std::vector<Point> cuts =
      CubicBezierPoints({0, radiusY}, {0, 0}, {radiusX, 0}, {radiusX, 0}, count);
  // Turns positions into counts: a point in column 0 cuts one column.
  for (Point& cut : cuts) cut = {cut.x + 1, cut.y + 1};
  CutCorners(*alpha, cuts, true);

  // This curve runs along the far side of the last pixels, so it cuts one pixel less.
  const Point corner{bitmap.GetWidth(), bitmap.GetHeight()};
  const Point end{corner.x - radiusX, corner.y};
  cuts = CubicBezierPoints({corner.x, corner.y - radiusY}, corner, end, end, count);
  // Measures from the bottom right corner, since CutCorners expects distances from the corner
  // whichever one it is.
  for (Point& cut : cuts) cut = {corner.x - cut.x, corner.y - cut.y};
  CutCorners(*alpha, cuts, false);
  alpha->UpdateFull();
}

}  // namespace kovra
