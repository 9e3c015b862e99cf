/*
 * Draws a rectangle of a bitmap into a kv24RGB one in three steps. Both rectangles are clipped
 * into one Stretch for each direction, each Stretch becomes a list of source indices in the
 * caller's maps, and RenderRows walks these lists, fetching, blending and mixing one row at a
 * time. When the sizes differ and a filter is asked for, kv1g and kv24RGB sources are first scaled
 * into an intermediate bitmap, which then takes the same path with the filter off. StretchRectTo
 * gets its indices from fixed steps instead, and puts the transparency into the target's alpha
 * channel rather than into the colours.
 */
#include "proc/render.h"

#include "model/alpha_rows.h"
#include "proc/display_rows.h"
#include "proc/gather.h"

namespace kovra {
namespace {

// One direction of a drawing, clipped to the destination. The source may still end too soon.
struct Stretch {
  int dest = 0;
  int destLength = 0;
  int source = 0;
  int sourceLength = 0;
  double scale = 1;  // Source pixels for each destination pixel, before any clipping.

  bool IsEmpty() const { return destLength <= 0 || sourceLength <= 0; }
  bool HasUnitStep() const { return FixedStep(sourceLength, destLength) == kUnitStep; }
};

// The source loses the share that belongs to the part cut off the destination. Take a destination
// of -10..90 in a bitmap 60 wide and a source of 0..50: the scale is 0.5, so 5 source pixels go at
// the start and 15 at the end, which leaves destination 0 with length 60 and source 5 with length
// 30.
Stretch ClipStretch(Extent dest, int destLimit, Extent source, int sourceLimit) {
  if (dest.Length() <= 0 || source.Length() <= 0 || dest.begin >= destLimit || dest.end <= 0) {
    return {};
  }
  const double scale = static_cast<double>(source.Length()) / static_cast<double>(dest.Length());
  const auto inSource = [&](int64_t length) {
    return static_cast<int64_t>(static_cast<double>(length) * scale);
  };
  if (dest.begin < 0) source.begin += inSource(-std::exchange(dest.begin, 0));
  if (dest.end > destLimit) source.end -= inSource(std::exchange(dest.end, destLimit) - destLimit);
  // Start and length are clamped separately, so their sum may still pass sourceLimit;
  // LimitToSource and the search in MapSpan deal with that. The clamp needs a sourceLimit of at
  // least 1, so callers test for empty bitmaps first.
  return {static_cast<int>(dest.begin), static_cast<int>(dest.Length()),
          static_cast<int>(std::clamp<int64_t>(source.begin, 0, sourceLimit - 1)),
          static_cast<int>(std::clamp<int64_t>(source.Length(), 0, sourceLimit)), scale};
}

// Ends the drawing where the source ends.
void LimitToSource(Stretch& stretch, int sourceLimit) {
  // At least 1, because ClipStretch keeps the start below the limit. A length of 4 from pixel 8 of
  // 10 has 2 pixels left, so a destination length of 8 becomes 4.
  const int available = sourceLimit - stretch.source;
  if (stretch.sourceLength <= available) return;
  // The factor 1.0 stands first so that the product is formed in floating point and cannot
  // overflow an int.
  stretch.destLength = CeilInt(1.0 * stretch.destLength * available / stretch.sourceLength);
  stretch.sourceLength = available;
}

// The destination pixels that are drawn in one direction, with their source pixels.
struct DrawnSpan {
  int first = 0;
  // Points into a map owned by the caller, which must outlive the span and not be resized while it
  // is in use.
  std::span<const int> sources;
};

DrawnSpan MapSpan(std::vector<int>& map, const Stretch& stretch, Extent clip, int sourceLimit) {
  // Only the length is compared, so a map may be passed back just for the same scale and source
  // start. Neither the destination offset nor the clip enters the map, and both may change between
  // calls.
  if (std::ssize(map) != stretch.destLength) {
    map.resize(static_cast<size_t>(stretch.destLength));
    for (int i = 0; i < stretch.destLength; ++i) map[i] = Trunc(i * stretch.scale + stretch.source);
  }
  // Turns a destination coordinate into a place in the map. With dest 10, length 20 and a clip of
  // 15..25, entries 5 to 14 are drawn and `first` becomes 15.
  const auto index = [&](int64_t at) {
    return map.begin() + static_cast<int>(std::clamp<int64_t>(at - stretch.dest, 0, map.size()));
  };
  const auto begin = index(clip.begin);
  // The sources do not decrease along a map filled here, so nothing after the first one outside
  // the source could be drawn. The std::max keeps the range valid when the clip ends before it
  // begins.
  const auto end = std::find_if(begin, std::max(begin, index(clip.end)),
                                [&](int source) { return source < 0 || source >= sourceLimit; });
  return {stretch.dest + static_cast<int>(begin - map.begin()), {begin, end}};
}

// The alpha channel, unless it is opaque all over.
const TKvBitmap* VisibleAlpha(const TKvBitmap& bitmap) {
  const TKvBitmap* alpha = bitmap.AlphaChannel();
  // Dropping a channel that is opaque all over spares the mixing, since IsTranslucent then depends
  // on the transparency alone.
  return alpha != nullptr && !alpha->Full ? alpha : nullptr;
}

// How the pixels of one drawing reach the destination.
struct Composition {
  const TKvBitmap* alpha;
  uint8_t transparency;
  TKvBlendOperation operation = TKvBlendOperation::kNormal;
  bool adjust = false;
  bool reuseRows = false;

  bool IsTranslucent() const { return alpha != nullptr || transparency < kOpaque; }
};

Composition ComposeFor(const TKvBitmap& source, const RenderOptions& options, bool unitSteps) {
  const TKvPixelFormat format = source.GetPixelFormat();
  // Alpha and transparency must be set first, because IsTranslucent is asked further down.
  Composition how{options.UseAlpha ? VisibleAlpha(source) : nullptr,
                  ClampByte(options.Transparency)};
  how.reuseRows = options.ReuseRows && PixelFormatSet{kv24RGB, kv32RGB, kv1g}.Contains(format);
  if (PixelFormatSet{kv24RGB, kv32RGB, kvRGB48}.Contains(format)) {
    // For other formats the operation stays kNormal and nothing is adjusted, whatever the options
    // say.
    how.operation = options.BlendOp;
    how.adjust = source.ColorAdjust || source.Contrast != 0 ||
                 how.operation != TKvBlendOperation::kNormal ||
                 (format == kv32RGB && unitSteps && !how.IsTranslucent());
  }
  return how;
}

// Moves each pixel toward its colour by so many 256ths of the way.
void MixRow(std::span<TRGBPixel> dest, const TRGBPixel* colors, const uint8_t* alpha,
            uint8_t transparency) {
  for (TRGBPixel& pixel : dest) {
    // The smaller value counts, not the product: alpha 200 under a transparency of 128 covers with
    // 128, and alpha 50 still covers with 50.
    const int cover = std::min(*alpha++, transparency);
    const TRGBPixel color = *colors++;
    pixel = MakeRGBPixel(MixBytes(pixel.Red, color.Red, cover),
                         MixBytes(pixel.Green, color.Green, cover),
                         MixBytes(pixel.Blue, color.Blue, cover));
  }
}

// Colours and alpha are both fetched through the same column list, so entry n of either row
// belongs to pixel n of `out`.
void RenderRows(const TKvBitmap& source, TKvBitmap& dest, DrawnSpan columns, DrawnSpan rows,
                const Composition& how) {
  const size_t width = columns.sources.size();
  if (width == 0) return;
  DisplayRows shown(source, columns.sources, how.adjust);
  std::optional<MappedRows> alpha;
  if (how.alpha != nullptr) alpha.emplace(*how.alpha, columns.sources);
  // Stands in for the alpha row when only the transparency limits the drawing.
  const Bytes opaque(width, kOpaque);
  std::vector<TRGBPixel> blended;
  std::vector<TRGBPixel> above;

  for (int i = 0; i < std::ssize(rows.sources); ++i) {
    const int y = rows.sources[i];
    const auto out = dest.Pixels<TRGBPixel>(rows.first + i).subspan(columns.first, width);
    // `above` holds the finished row, background included. It is not renewed here, so a run of
    // equal source rows repeats the first of them.
    if (how.reuseRows && i > 0 && y == rows.sources[i - 1]) {
      std::copy(above.begin(), above.end(), out.begin());
      continue;
    }
    std::span<const TRGBPixel> colors = shown[y];
    if (!how.IsTranslucent()) {
      BlendRow(colors, out, how.operation);
    } else {
      if (how.operation != TKvBlendOperation::kNormal) {
        // The operation needs the untouched background, so it works on a copy. MixRow then moves
        // the real background toward that result by the cover of each pixel.
        blended.assign(out.begin(), out.end());
        BlendRow(colors, blended, how.operation);
        colors = blended;
      }
      MixRow(out, colors.data(), alpha ? (*alpha)[y] : opaque.data(), how.transparency);
    }
    if (how.reuseRows) above.assign(out.begin(), out.end());
  }
}

bool TakesFilters(const TKvBitmap& source) {
  return PixelFormatSet{kv1g, kv24RGB}.Contains(source.GetPixelFormat());
}

// A part of a bitmap, which lies inside it, brought to another size.
TKvBitmap ResampledPart(const TKvBitmap& source, Rect part, Size size, TResampleFilter filter) {
  // Already in the format that the filter delivers, so ResampleFiltered has no reason to allocate
  // it anew.
  TKvBitmap result(size, ResampledFormat(source.GetPixelFormat(), filter));
  TKvBitmap copy;
  // The engines scale whole bitmaps, so a smaller part is copied out first; the whole source is
  // used in place.
  const bool whole = part == Rect::Of(source.GetSize());
  if (!whole) {
    copy.AllocateFresh(part.GetSize(), source.GetPixelFormat());
    source.CopyRectTo(copy, part.left, part.top, 0, 0, part.Width(), part.Height());
  }
  TKvProgressRecord silent;
  ResampleFiltered(whole ? source : copy, result, filter, silent);
  return result;
}

struct Prefilter {
  TResampleFilter filter;
  bool useAlpha;
  bool averageBits;
};

// The picture that is then drawn without scaling.
TKvBitmap Prefiltered(const TKvBitmap& source, Rect part, Size size, Prefilter how) {
  const TKvBitmap* alpha = how.useAlpha ? source.AlphaChannel() : nullptr;
  // Averaging makes a picture without an alpha channel, so it is chosen only when there is none to
  // carry along.
  if (how.averageBits && source.GetPixelFormat() == kv1g && alpha == nullptr) {
    TKvBitmap gray(size, kv24RGB);
    Resample1BitAveraged(source, part, gray);
    return gray;
  }
  TKvBitmap result = ResampledPart(source, part, size, how.filter);
  if (alpha != nullptr && !alpha->Full) {
    // A projection would reduce the alpha channel to kv1g, so filters without a kernel give way to
    // rfFastLinear here.
    const TResampleFilter filter = IsKernelFilter(how.filter) ? how.filter : rfFastLinear;
    result.AttachAlphaChannel(ResampledPart(*alpha, part, size, filter));
  }
  // The colour settings are not applied yet. They travel with the picture so that the drawing that
  // follows can apply them.
  result.ColorAdjust = source.ColorAdjust;
  result.Contrast = source.Contrast;
  result.RedOffset = source.RedOffset;
  result.GreenOffset = source.GreenOffset;
  result.BlueOffset = source.BlueOffset;
  return result;
}

void RenderFiltered(const TKvBitmap& source, TKvBitmap& dest, RenderMaps& maps, Stretch x,
                    Stretch y, RenderOptions options) {
  // The part must lie inside the source before it is cut out, and the target shrinks with it to
  // keep the scale.
  LimitToSource(x, source.GetWidth());
  LimitToSource(y, source.GetHeight());
  const Rect part{x.source, y.source, x.source + x.sourceLength, y.source + y.sourceLength};
  const Rect target{x.dest, y.dest, x.dest + x.destLength, y.dest + y.destLength};
  // Taking the filter out of the options ends the recursion: the second call draws the scaled
  // picture with rfNone. Clip, blending and transparency stay in the options and take effect only
  // there.
  const TResampleFilter filter = std::exchange(options.Filter, rfNone);
  const bool average = x.destLength < x.sourceLength && !IsProjection(filter);
  RenderToTKvBitmapEx(
      Prefiltered(source, part, target.GetSize(), {filter, options.UseAlpha, average}), dest, maps,
      target, Rect::Of(target.GetSize()), options);
}

void StretchAlpha(const TKvBitmap* source, TKvBitmap& dest, const StretchMap& columns,
                  const StretchMap& rows, uint8_t transparency) {
  std::optional<MappedRows> alpha;
  if (source != nullptr) alpha.emplace(*source, columns.sources);
  const Bytes opaque(columns.sources.size(), kOpaque);
  for (int y = rows.first; const int sourceY : rows.sources) {
    const uint8_t* value = alpha ? (*alpha)[sourceY] : opaque.data();
    // Values are replaced, not combined with what the channel held before.
    for (uint8_t& out : dest.Row(y++).subspan(columns.first, opaque.size())) {
      out = std::min(*value++, transparency);
    }
  }
  // The flag is only ever cleared. Writing opaque values to one rectangle says nothing about the
  // rest of the channel.
  if (alpha || transparency < kOpaque) dest.Full = false;
}

// A bitmap cannot be drawn into itself, as rows would be overwritten while they are still to be
// read.
bool CanDraw(const TKvBitmap& source, const TKvBitmap& dest) {
  return !source.IsEmpty() && !dest.IsEmpty() && dest.GetPixelFormat() == kv24RGB &&
         &source != &dest;
}

}  // namespace

void RenderToTKvBitmapEx(const TKvBitmap& source, TKvBitmap& dest, RenderMaps& maps, Rect destRect,
                         Rect sourceRect, const RenderOptions& options) {
  if (!CanDraw(source, dest)) return;
  Stretch x =
      ClipStretch(ColumnsOf(destRect), dest.GetWidth(), ColumnsOf(sourceRect), source.GetWidth());
  Stretch y =
      ClipStretch(RowsOf(destRect), dest.GetHeight(), RowsOf(sourceRect), source.GetHeight());
  if (x.IsEmpty() || y.IsEmpty()) return;

  // The clipped lengths are compared, so a drawing at its own size skips the filter.
  const bool scaled = x.destLength != x.sourceLength || y.destLength != y.sourceLength;
  if (scaled && options.Filter != rfNone && TakesFilters(source)) {
    return RenderFiltered(source, dest, maps, x, y, options);
  }

  const bool unitSteps = x.HasUnitStep() && y.HasUnitStep();
  const Composition how = ComposeFor(source, options, unitSteps);
  // Blending needs no test of its own, because ComposeFor sets `adjust` for any operation but
  // kNormal.
  const bool blockCopy =
      unitSteps && source.GetPixelFormat() == kv24RGB && !how.adjust && !how.IsTranslucent();
  // The scale dates from before the clipping and may differ slightly from 1 although the clipped
  // lengths give a unit step. Setting it makes newly filled maps run through consecutive source
  // pixels.
  if (blockCopy) x.scale = y.scale = 1;

  // The clip is in destination coordinates and may reach outside the bitmap, since MapSpan cuts it
  // to the stretch.
  const Rect clip = options.ClipRect.value_or(Rect::Of(dest.GetSize()));
  RenderRows(source, dest, MapSpan(maps.ColumnMap, x, ColumnsOf(clip), source.GetWidth()),
             MapSpan(maps.RowMap, y, RowsOf(clip), source.GetHeight()), how);
}

void RenderToTKvBitmap(const TKvBitmap& source, TKvBitmap& dest, Rect destRect, Rect sourceRect,
                       const RenderOptions& options) {
  RenderMaps maps;
  RenderToTKvBitmapEx(source, dest, maps, destRect, sourceRect, options);
}

void RenderToVclBitmapEx(const TKvBitmap& source, TBitmap& dest, RenderMaps& maps, Rect destRect,
                         Rect sourceRect, const RenderOptions& options) {
  if (dest.PixelFormat() != pf24bit) return;
  TKvBitmap wrapper;
  // Drawing goes through a local TKvBitmap attached to `dest`, so all the rules of
  // RenderToTKvBitmapEx hold here as well.
  wrapper.AttachVclBitmap(&dest, false);
  RenderToTKvBitmapEx(source, wrapper, maps, destRect, sourceRect, options);
}

void RenderToVclBitmap(const TKvBitmap& source, TBitmap& dest, Rect destRect, Rect sourceRect,
                       const RenderOptions& options) {
  RenderMaps maps;
  RenderToVclBitmapEx(source, dest, maps, destRect, sourceRect, options);
}

void StretchRectTo(const TKvBitmap& source, TKvBitmap& dest, Rect destRect, Rect sourceRect,
                   TResampleFilter filter, int transparency) {
  const StretchMap columns = MapByFixedSteps(ColumnsOf(destRect), dest.GetWidth(),
                                             ColumnsOf(sourceRect), source.GetWidth());
  const StretchMap rows =
      MapByFixedSteps(RowsOf(destRect), dest.GetHeight(), RowsOf(sourceRect), source.GetHeight());
  if (!CanDraw(source, dest) || columns.sources.empty() || rows.sources.empty()) return;

  const Size size = destRect.GetSize();
  if (filter != rfNone && TakesFilters(source) && size != sourceRect.GetSize()) {
    const Rect part = sourceRect.ClippedTo(source.GetSize());
    const TKvBitmap scaled =
        Prefiltered(source, part, size, {filter, true, size.width <= part.Width()});
    // The second call has rfNone and equal sizes, so it cannot come back here. The scaled picture
    // brings its own alpha channel for StretchAlpha.
    return StretchRectTo(scaled, dest, destRect, Rect::Of(size), rfNone, transparency);
  }

  if (TKvBitmap* alpha = dest.GetAlphaChannel()) {
    StretchAlpha(VisibleAlpha(source), *alpha, columns, rows, ClampByte(transparency));
  }
  if (TakesFilters(source)) {
    // The pixels are written as if opaque. Without an alpha channel in `dest`, the transparency
    // therefore has no effect.
    RenderRows(source, dest, {columns.first, columns.sources}, {rows.first, rows.sources},
               {nullptr, kOpaque});
  }
}

}  // namespace kovra
