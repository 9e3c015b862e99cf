/*
 * Draws a list of layers into one bitmap, first to last, and tells how large the merged picture is
 * and whether a lone layer already equals it. For each visible layer DrawLayers refills a
 * magnifier, limits the alpha channel by a mask for the time of the drawing, and lets DrawLayer
 * rotate and render the picture. The order matters, since a magnifier may show what has been drawn
 * before it. Drawing also writes to the layers: DrawRect and DrawGeometry record where each went,
 * and a magnifier's bitmap is rebuilt.
 */
#include "proc/layer_drawing.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "model/alpha_rows.h"
#include "model/rgb_rows.h"
#include "proc/render.h"
#include "proc/rotate.h"

namespace kovra {
namespace {

// Positions and sizes are added in 64 bits and then held to the range of int, so a layer near the
// limit is cut off instead of wrapping to the other side.
int Saturated(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

Rect RectAt(int64_t left, int64_t top, Size size) {
  return {Saturated(left), Saturated(top), Saturated(left + size.width),
          Saturated(top + size.height)};
}

Rect ShownRect(const TKvLayer& layer) { return RectAt(layer.PosX, layer.PosY, layer.ShownSize()); }

// ---- Magnifiers

void FillEllipse(TKvBitmap& alpha) {
  const double radiusX = alpha.GetWidth() / 2.0;
  const double radiusY = alpha.GetHeight() / 2.0;
  for (int y = 0; y < alpha.GetHeight(); ++y) {
    // The distance of the row's centre from the middle, in radii. It stays between -1 and 1, which
    // keeps the root real. In a 4 x 4 bitmap row 0 has -0.75, a root of 0.66 and a margin of
    // Round(0.68) = 1, so columns 1 to 2 are filled.
    const double rise = (y + 0.5 - radiusY) / radiusY;
    const int margin = Round(radiusX * (1 - std::sqrt(1 - rise * rise)));
    alpha.FillRect(margin, y, alpha.GetWidth() - 1 - margin, y, kOpaque);
  }
}

void RefillMagnifier(TKvLayer& layer, const TKvBitmap& firstLayer, const TKvBitmap& drawn,
                     TColor background) {
  TKvBitmap& glass = layer.Bitmap;
  const Size size = layer.ShownSize();
  glass.RemoveAlphaChannel();
  glass.SetPixelFormat(kv24RGB);
  glass.Resize(size.width, size.height, 0, 0, Placement::kStart, Placement::kStart);

  // The part of the picture that the glass shows, centred under it and at least one pixel large.
  // At a rate of 4 a glass of 100 x 60 shows 25 x 15, and with PosX at 10 the region starts at 10
  // + 75 / 2 = 47.
  const Size seen{std::max(Trunc(size.width / layer.MagnifyRate), 1),
                  std::max(Trunc(size.height / layer.MagnifyRate), 1)};
  const Rect region = RectAt(int64_t{layer.PosX} + (size.width - seen.width) / 2,
                             int64_t{layer.PosY} + (size.height - seen.height) / 2, seen);
  if (layer.MagnifySource != MagnifierSource::kFirstLayer) {
    // The region may reach beyond the picture.
    TKvBitmap beneath(seen, kv24RGB);
    beneath.Fill(background);
    drawn.CopyRectTo(beneath, region.left, region.top, 0, 0, seen.width, seen.height);
    RenderToTKvBitmap(beneath, glass, Rect::Of(size), Rect::Of(seen));
  } else if (region.ClippedTo(firstLayer.GetSize()) == region) {
    RenderToTKvBitmap(firstLayer, glass, Rect::Of(size), region, {.UseAlpha = false});
  }
  if (layer.MagnifyShape == MagnifierShape::kEllipse) FillEllipse(*NewAlphaChannel(glass));
}

// ---- Masks

// One direction of a layer: where it starts, how long it is shown, and the pixels that it has.
struct LayerAxis {
  double position;
  double shown;
  int pixels;
};

// The mask's pixel for every pixel of the layer; -1 where the mask does not reach.
std::vector<int> MapToMask(LayerAxis layer, LayerAxis mask) {
  std::vector<int> map(static_cast<size_t>(layer.pixels));
  for (int i = 0; i < layer.pixels; ++i) {
    // Goes from the layer's pixel to the picture and on to the mask. A layer at 10 with 4 pixels
    // shown 8 wide has its pixel 3 at 16; a mask at 12 with 10 pixels shown 20 wide gives (16 -
    // 12) * 10 / 20 = 2.
    const double inImage = layer.position + i * layer.shown / layer.pixels;
    const int inMask = Round((inImage - mask.position) * mask.pixels / mask.shown);
    map[i] = inMask >= 0 && inMask < mask.pixels ? inMask : -1;
  }
  return map;
}

LayerAxis Across(const TKvLayer& layer) {
  return {1.0 * layer.PosX, 1.0 * layer.GetWidth(), layer.Bitmap.GetWidth()};
}

LayerAxis Down(const TKvLayer& layer) {
  return {1.0 * layer.PosY, 1.0 * layer.GetHeight(), layer.Bitmap.GetHeight()};
}

void LimitByMask(TKvBitmap& alpha, const TKvLayer& layer, const TKvLayer& mask) {
  const BitmapAs levels(mask.Bitmap, kv8g);
  const std::vector<int> columns = MapToMask(Across(layer), Across(mask));
  // The columns are mapped once for all rows. `y` follows the rows of the layer and advances where
  // its scanline is fetched.
  for (int y = 0; const int maskY : MapToMask(Down(layer), Down(mask))) {
    // Without a level the whole row becomes transparent, so a layer is hidden wherever its mask
    // does not reach.
    const uint8_t* level = maskY >= 0 && !levels->IsEmpty() ? levels->GetScanline(maskY) : nullptr;
    uint8_t* value = alpha.GetScanline(y++);
    for (const int maskX : columns) {
      *value = level != nullptr && maskX >= 0 ? std::min(*value, level[maskX]) : 0;
      ++value;
    }
  }
  // The values may have dropped below opaque, and IsOnePlainLayer, for one, takes Full to mean
  // opaque.
  alpha.Full = false;
}

// Puts a bitmap's alpha channel, or the lack of one, back on every way out of a scope.
class AlphaKeeper {
 public:
  // Moves the original channel aside and leaves an 8-bit copy in its place, which LimitByMask may
  // then lower. Without a channel own_ stays empty, and the destructor removes the one that was
  // added meanwhile.
  explicit AlphaKeeper(TKvBitmap& bitmap) : bitmap_(bitmap) {
    TKvBitmap* alpha = bitmap.AlphaChannel();
    if (alpha == nullptr) return;
    // The copy must be made before the exchange, which moves the pixels out of `alpha`.
    TKvBitmap standIn = alpha->ConvertedCopy(kv8g);
    own_ = std::exchange(*alpha, std::move(standIn));
  }
  AlphaKeeper(const AlphaKeeper&) = delete;
  AlphaKeeper& operator=(const AlphaKeeper&) = delete;
  ~AlphaKeeper() {
    if (own_) {
      *bitmap_.AlphaChannel() = std::move(*own_);
    } else {
      bitmap_.RemoveAlphaChannel();
    }
  }

 private:
  TKvBitmap& bitmap_;
  std::optional<TKvBitmap> own_;
};

// ---- Rotation

// Counted from the layer's position.
std::array<Point, 4> RotatedCorners(const TKvLayer& layer) {
  const double radians = std::fmod(layer.Rotation, 360) * std::numbers::pi / 180;
  // The least error would cost a whole pixel where quarter turns are truncated.
  const auto exact = [&](double v) { return IsMultipleOf90(layer.Rotation) ? std::round(v) : v; };
  const double sine = exact(std::sin(radians));
  const double cosine = exact(std::cos(radians));

  const Size size = layer.ShownSize();
  const double centerX = layer.RotationCenterX * size.width;
  const double centerY = layer.RotationCenterY * size.height;
  std::array<Point, 4> corners{
      {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}}};
  for (Point& corner : corners) {
    const double x = corner.x - centerX;
    const double y = corner.y - centerY;
    // With y pointing down this turns counter-clockwise. For 100 x 50 turned by 90 degrees about
    // its middle, corner (0, 0) has x = -50 and y = -25 and lands on (50 - 25, 25 + 50) = (25,
    // 75).
    corner = {Trunc(centerX + x * cosine + y * sine), Trunc(centerY - x * sine + y * cosine)};
  }
  return corners;
}

TKvBitmap ScaledAndRotated(const TKvBitmap& source, Size size, double angle) {
  TKvProgressRecord silent;
  // Scaling comes before the rotation, so that the angle applies to the proportions as shown.
  TKvBitmap scaled(size, source.GetPixelFormat());
  ResampleNearest(source, scaled, silent);
  TKvBitmap rotated;
  RotateToBitmap(scaled, rotated, angle, clBlack, silent);
  return rotated;
}

TKvBitmap RotatedPicture(const TKvLayer& layer) {
  // A layer without an alpha channel gets one from a single opaque pixel, scaled and rotated like
  // the picture. The areas that the rotation uncovers are filled with black, which as alpha is
  // transparent.
  const TKvBitmap opaque = TKvBitmap::CreateAsAlpha(1, 1, kvMemory);
  const TKvBitmap* alpha = layer.Bitmap.AlphaChannel();
  TKvBitmap picture = ScaledAndRotated(layer.Bitmap, layer.ShownSize(), layer.Rotation);
  picture.AttachAlphaChannel(
      ScaledAndRotated(alpha != nullptr ? *alpha : opaque, layer.ShownSize(), layer.Rotation));
  return picture;
}

// ---- One layer

RenderOptions RenderOptionsOf(const TKvLayer& layer, const TKvLayer& firstLayer,
                              const LayerDrawOptions& options) {
  RenderOptions render{.Transparency = layer.Transparency,
                       .BlendOp = layer.BlendOperation,
                       .UseAlpha = options.EnableAlphaChannel};
  // A filter matters only to a layer with a size of its own; its own choice goes before that of
  // the options.
  if (layer.Width != 0 || layer.Height != 0) {
    render.Filter = layer.UseResampleFilter ? layer.ResampleFilter : options.ZoomFilter;
  }
  if (layer.Cropped) render.ClipRect = Rect::Of(firstLayer.ShownSize());
  return render;
}

void DrawLayer(TKvLayer& layer, TKvBitmap& dest, const RenderOptions& render) {
  std::array<Point, 4> corners = RotatedCorners(layer);
  // Starts at the largest values, so that the first corner replaces both.
  Point topLeft{INT_MAX, INT_MAX};
  for (Point& corner : corners) {
    corner = {Saturated(int64_t{layer.PosX} + corner.x), Saturated(int64_t{layer.PosY} + corner.y)};
    topLeft = {std::min(topLeft.x, corner.x), std::min(topLeft.y, corner.y)};
  }

  std::optional<TKvBitmap> rotated;
  if (layer.Rotation != 0) rotated = RotatedPicture(layer);
  const TKvBitmap& picture = rotated ? *rotated : layer.Bitmap;
  // A rotated picture already has its final scale, so it is drawn at its own size from the
  // leftmost and topmost of the corners. Otherwise the renderer scales the bitmap to the shown
  // size.
  layer.DrawRect = rotated ? RectAt(topLeft.x, topLeft.y, picture.GetSize()) : ShownRect(layer);
  layer.DrawGeometry = {layer.DrawRect, Rect::Of(picture.GetSize()), corners};
  RenderToTKvBitmap(picture, dest, layer.DrawRect, layer.DrawGeometry.source, render);
}

}  // namespace

// Measured from (0, 0), so what reaches out to the left or above adds nothing: a layer 100 wide
// and one 50 wide at 80 give 130. Cropped layers after the first are left out because they are
// clipped to it. Hidden layers count too.
Size MergedExtent(const TKvLayerList& layers) {
  Size extent;
  for (const auto& layer : layers) {
    if (layer->Cropped && layer != layers.front()) continue;
    const Rect shown = ShownRect(*layer);
    extent = {std::max(extent.width, shown.right), std::max(extent.height, shown.bottom)};
  }
  return extent;
}

// True when drawing the list would only reproduce the bitmap: one visible, opaque layer at the
// origin, neither scaled nor rotated, with normal blending and no colour or display adjustment.
bool IsOnePlainLayer(const TKvLayerList& layers) {
  if (layers.size() != 1) return false;
  const TKvLayer& layer = *layers.front();
  const TKvBitmap& bitmap = layer.Bitmap;
  const bool opaque =
      layer.Transparency >= kOpaque && (!bitmap.HasAlphaChannel() || bitmap.AlphaChannel()->Full);
  const bool inPlace = ShownRect(layer) == Rect::Of(bitmap.GetSize()) && layer.Rotation == 0;
  const bool trueColors = layer.BlendOperation == TKvBlendOperation::kNormal &&
                          !bitmap.ColorAdjust && bitmap.Contrast == 0 &&
                          bitmap.DisplayMin == bitmap.DisplayMax;
  return layer.Visible && opaque && inPlace && trueColors;
}

void DrawLayers(const TKvLayerList& layers, TKvBitmap& dest, const LayerDrawOptions& options) {
  for (size_t i = 0; i < layers.size(); ++i) {
    TKvLayer& layer = *layers[i];
    if (!layer.Visible || layer.Bitmap.IsEmpty() || layer.ShownSize().IsEmpty()) continue;
    // The first layer has nothing beneath it to magnify. With a rate below 1 the layer is drawn
    // with the bitmap it has.
    if (i > 0 && layer.Magnify && layer.MagnifyRate >= 1) {
      RefillMagnifier(layer, layers.front()->Bitmap, dest, options.Background);
    }
    // Lives until the end of this pass, so DrawLayer still sees the limited channel and the next
    // layer finds the original one.
    std::optional<AlphaKeeper> keeper;
    if (const TKvLayer* mask = MaskOf(layers, i)) {
      // Has to come before LimitByMask, which would otherwise overwrite the layer's own alpha
      // values.
      keeper.emplace(layer.Bitmap);
      LimitByMask(*layer.Bitmap.GetAlphaChannel(), layer, *mask);
    }
    DrawLayer(layer, dest, RenderOptionsOf(layer, *layers.front(), options));
  }
}

}  // namespace kovra
