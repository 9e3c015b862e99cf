// TKvBitmap: copying images and rectangles, and changing the canvas.
#include <optional>

#include "model/bit_rows.h"
#include "model/bitmap.h"
#include "model/rgb_rows.h"

namespace kovra {
namespace {

// What is left of a run of pixels once it is cut to both the source and the destination.
struct ClippedRun {
  // Pixels that lie before either start are skipped on both sides, so the two stay in step. With
  // from -3, to 2, count 10 and limits 5 and 20, skipped is 3 and left is min(10, 8, 18) - 3 = 5,
  // which gives source 0, dest 5, length 5. The 64-bit arithmetic keeps extreme int coordinates
  // from overflowing.
  ClippedRun(int64_t from, int64_t to, int64_t count, int sourceLimit, int destLimit) {
    const int64_t skipped = std::max({int64_t{0}, -from, -to});
    const int64_t left = std::min({count, sourceLimit - from, destLimit - to}) - skipped;
    // With nothing left, all three fields stay 0, and callers need to test only the length.
    if (left <= 0) return;
    source = static_cast<int>(from + skipped);
    dest = static_cast<int>(to + skipped);
    length = static_cast<int>(left);
  }

  int source = 0;
  int dest = 0;
  int length = 0;
};

// Calls transfer(destRow, sourceRow, columns) for each row of the clipped rectangle.
template <class Transfer>
void ForEachRowPair(const TKvBitmap& source, TKvBitmap& dest, Point from, Point to, Size size,
                    Transfer transfer) {
  if (source.IsEmpty() || dest.IsEmpty()) return;
  const ClippedRun columns(from.x, to.x, size.width, source.GetWidth(), dest.GetWidth());
  const ClippedRun rows(from.y, to.y, size.height, source.GetHeight(), dest.GetHeight());
  // Rows need no such test, since a length of 0 simply ends the loop below before it starts.
  if (columns.length == 0) return;

  std::optional<TKvBitmap> before;
  // Copying within one bitmap reads from a snapshot. Otherwise overlapping rectangles would read
  // rows that an earlier step had already overwritten.
  if (&source == &dest) before.emplace().CopyFromTKvBitmap(source);
  const TKvBitmap& original = before ? *before : source;
  for (int i = 0; i < rows.length; ++i) {
    transfer(dest.Row(rows.dest + i), original.Row(rows.source + i), columns);
  }
}

// Gives the position of the old content on the new canvas. Growing from 100 to 140 gives 20 for
// kCenter and 40 at the far end. Shrinking to 60 gives -20 and -40, so the content is cropped
// instead. A negative new length counts as 0.
int OffsetFor(Placement placement, int oldLength, int newLength) {
  const int room = std::max(newLength, 0) - oldLength;
  return placement == Placement::kStart ? 0 : placement == Placement::kCenter ? room / 2 : room;
}

// kvNoFormat tells the caller that the bitmap can't be taken over. A 1-bit bitmap with colours of
// its own becomes kv8p, since kv1g would lose them.
TKvPixelFormat FormatFor(const TBitmap& source) {
  switch (source.PixelFormat()) {
    case pf1bit: return source.Monochrome() ? kv1g : kv8p;
    case pf4bit:
    case pf8bit: return kv8p;
    case pf15bit:
    case pf16bit:
    case pf24bit: return kv24RGB;
    case pf32bit: return kv32RGB;
    default: return kvNoFormat;
  }
}

// Each word holds 5 bits of red, greenBits of green and 5 of blue, from the top down. Every
// channel is shifted to the top of its byte, and the cast drops the bits of the channels above it.
// With greenBits 6, the word 0xFFFF gives 248, 252, 248.
void ExpandHighColor(std::span<TRGBPixel> dest, ConstByteSpan source, int greenBits) {
  const uint16_t* words = SpanOf<uint16_t>(source).data();
  for (TRGBPixel& pixel : dest) {
    const unsigned word = *words++;
    pixel = MakeRGBPixel(static_cast<uint8_t>(word >> (5 + greenBits) << 3),
                         static_cast<uint8_t>(word >> 5 << (8 - greenBits)),
                         static_cast<uint8_t>(word << 3));
  }
}

}  // namespace

// Copies between equal formats, and from kv1g to kv24RGB. For any other pair it does nothing.
// Rectangles may reach outside either bitmap, because ForEachRowPair clips them.
void TKvBitmap::CopyRectTo(TKvBitmap& dest, int sourceX, int sourceY, int destX, int destY,
                           int width, int height) const {
  const auto copyRows = [&](auto transfer) {
    ForEachRowPair(*this, dest, {sourceX, sourceY}, {destX, destY}, {width, height}, transfer);
  };
  const TKvPixelFormat format = GetPixelFormat();
  if (format == kv1g && dest.GetPixelFormat() == kv1g) {
    copyRows([](ByteSpan out, ConstByteSpan in, ClippedRun x) {
      CopyRowBits(out, in, x.dest, x.source, x.length);
    });
  } else if (format == kv1g && dest.GetPixelFormat() == kv24RGB) {
    copyRows([&](ByteSpan out, ConstByteSpan in, ClippedRun x) {
      RowToRgb(SpanOf<TRGBPixel>(out).subspan(x.dest, x.length), in.data(), x.source, kv1g,
               Palette());
    });
  } else if (format == dest.GetPixelFormat()) {
    // Only formats with whole bytes per pixel get here, as kv1g to kv1g was handled bit by bit
    // above.
    const size_t bytes = static_cast<size_t>(GetBitCount() / 8);
    copyRows([&](ByteSpan out, ConstByteSpan in, ClippedRun x) {
      CopyBytes(out.subspan(x.dest * bytes), in.subspan(x.source * bytes, x.length * bytes));
    });
  }
}

// Each destination alpha becomes the higher of the two, so drawing never makes a covered pixel
// more transparent: 40 over 255 stays 255, and 200 over 0 becomes 200. Bitmaps that are alpha
// channels themselves are left alone.
void TKvBitmap::MergeAlphaRectTo(TKvBitmap& dest, int sourceX, int sourceY, int destX, int destY,
                                 int width, int height) {
  if (IsAlpha || dest.IsAlpha) return;
  ForEachRowPair(*GetAlphaChannel(), *dest.GetAlphaChannel(), {sourceX, sourceY}, {destX, destY},
                 {width, height}, [](ByteSpan out, ConstByteSpan in, ClippedRun x) {
                   const uint8_t* other = in.data() + x.source;
                   for (uint8_t& alpha : out.subspan(x.dest, x.length)) {
                     alpha = std::max(alpha, *other++);
                   }
                 });
}

// The corner x2, y2 belongs to the region. It is limited before 1 is added, so the largest int
// can't overflow.
void TKvBitmap::MoveRegion(int x1, int y1, int x2, int y2, int destX, int destY, double fillValue) {
  const Rect area =
      Rect{x1, y1, std::min(x2, GetWidth() - 1) + 1, std::min(y2, GetHeight() - 1) + 1}.ClippedTo(
          GetSize());
  if (area.IsEmpty()) return;
  TKvBitmap region = NewLike(area.GetSize(), GetPixelFormat());
  // The region must be saved before the fill, which wipes the place it comes from. Filling must in
  // turn come before the copy back, since the old and new places may overlap.
  CopyRectTo(region, area.left, area.top, 0, 0, area.Width(), area.Height());
  FillRect(x1, y1, x2, y2, fillValue);
  // If clipping cut off the left or top, the target shifts by the same amount. With x1 at -5 the
  // area starts at 0, and the pixels land at destX + 5.
  region.CopyRectTo(*this, 0, 0, destX + (area.left - x1), destY + (area.top - y1), area.Width(),
                    area.Height());
}

void TKvBitmap::SetWidth(int width) {
  Resize(width, GetHeight(), 0, 0, Placement::kStart, Placement::kStart);
}

void TKvBitmap::SetHeight(int height) {
  Resize(GetWidth(), height, 0, 0, Placement::kStart, Placement::kStart);
}

// The alpha channel gets the same size and offset as the image, so each alpha stays with its
// pixel, but it has a fill value of its own.
void TKvBitmap::Resize(int width, int height, double fillValue, int alphaFill, Placement horizontal,
                       Placement vertical) {
  const Size size{width, height};
  if (size == GetSize()) return;
  // The offsets are worked out from the old size, so they must be taken before AdoptRows changes
  // it.
  const Point offset{OffsetFor(horizontal, GetWidth(), width),
                     OffsetFor(vertical, GetHeight(), height)};
  TKvBitmap canvas = OnCanvas(size, offset, fillValue);
  if (alpha_) alpha_->AdoptRows(alpha_->OnCanvas(size, offset, alphaFill));
  AdoptRows(std::move(canvas));
}

// Fills the whole canvas first and then lays the old pixels over it. A negative offset is fine,
// because CopyRectTo clips whatever falls outside.
TKvBitmap TKvBitmap::OnCanvas(Size size, Point offset, double fillValue) const {
  TKvBitmap canvas = NewLike(size, GetPixelFormat());
  canvas.FillArea(Rect::Of(size), Trunc(fillValue));
  CopyRectTo(canvas, 0, 0, offset.x, offset.y, GetWidth(), GetHeight());
  return canvas;
}

// An empty source changes nothing; it does not clear this bitmap.
void TKvBitmap::CopyFromTKvBitmap(const TKvBitmap& source) {
  if (!source.IsEmpty()) AdoptRows(source.StoredLike(*this));
}

// Takes over pixels, alpha channel and dither method, while this bitmap keeps its own storage
// location. A source that is not a TKvBitmap is ignored.
void TKvBitmap::Assign(const TKvBaseBitmap& source) {
  const auto* other = dynamic_cast<const TKvBitmap*>(&source);
  if (other == nullptr || other == this) return;

  // The model carries this bitmap's location and the other's row alignment, and StoredLike copies
  // the pixels to match it.
  TKvBitmap model = EmptyLike(location_);
  model.rowAlign_ = other->rowAlign_;
  TKvBitmap pixels = other->StoredLike(model);
  // An alpha channel gets no alpha channel of its own, so the other's is dropped when this bitmap
  // is one.
  if (other->alpha_ && !IsAlpha) {
    const TKvBitmap alphaModel = other->alpha_->EmptyLike(kvMemory);
    pixels.AttachAlphaChannel(other->alpha_->StoredLike(alphaModel));
    pixels.alpha_->Full = other->alpha_->Full;
  }
  // The alpha channel is taken out before pixels is handed over. When nothing was attached above,
  // this also removes the old one.
  alpha_ = std::move(pixels.alpha_);
  AdoptRows(std::move(pixels));
  DitherMethod = other->DitherMethod;
  // The hint is carried over only into platform storage. Elsewhere it is cleared, whatever the
  // source says.
  Full = location_ == kvTBitmap && other->Full;
}

// A bitmap in an unsupported format leaves this one untouched. Otherwise the old alpha channel is
// dropped along with the old pixels.
void TKvBitmap::CopyFromVclBitmap(const TBitmap& source) {
  const TKvPixelFormat format = FormatFor(source);
  if (format == kvNoFormat) return;

  const int bits = VclPixelFormatToBitCount(source.PixelFormat());
  TKvBitmap copy = NewLike(source.GetSize(), format);
  for (int y = 0; y < copy.GetHeight() && !copy.IsEmpty(); ++y) {
    if (format == kv8p) {
      // Indices of 1, 4 or 8 bits are all widened to one byte each.
      UnpackSamples(copy.Pixels<uint8_t>(y), source.ScanLine(y), bits);
    } else if (bits == 15 || bits == 16) {
      // Subtracting the 5 bits each of red and blue leaves the green bits: 5 for 15 bits, 6 for
      // 16.
      ExpandHighColor(copy.Pixels<TRGBPixel>(y), source.ScanLine(y), bits - 10);
    } else {
      CopyBytes(copy.Row(y), source.ScanLine(y));
    }
  }
  // SetPalette ignores formats without a palette, so this needs no test of the format.
  copy.SetPalette(source.Colors());
  AdoptRows(std::move(copy));
  alpha_.reset();
}

// Takes over the platform bitmap without copying its pixels, if this bitmap uses platform storage
// and the layout fits. The separate test for pf24bit is needed because FormatFor also gives
// kv24RGB for 15 and 16 bits, whose rows must be expanded first.
void TKvBitmap::TakeVclBitmap(TBitmap source) {
  const TKvPixelFormat format = FormatFor(source);
  if (location_ != kvTBitmap || (format != kv1g && source.PixelFormat() != pf24bit)) {
    return CopyFromVclBitmap(source);
  }
  alpha_.reset();
  // The source is given away here, which is why its format was read beforehand.
  rows_.Adopt(RowStore::Owning(std::move(source)));
  format_ = format;
  Full = false;
}

// Only 1, 8 and 24 bits are accepted; a null source or another depth leaves the bitmap as it is.
// Bytes of an 8-bit source are taken as gray levels, not as palette indices.
void TKvBitmap::CopyFromTKvDibbitmap(const TKvBaseBitmap* source) {
  if (source == nullptr) return;
  const int bits = source->GetBitCount();
  if (bits != 1 && bits != 8 && bits != 24) return;

  AllocateFresh({source->GetWidth(), source->GetHeight()}, bits == 1   ? kv1g
                                                           : bits == 8 ? kv8g
                                                                       : kv24RGB);
  for (int y = 0; y < GetHeight(); ++y) {
    CopyBytes(Row(y), {source->GetScanline(y), static_cast<size_t>(source->GetRowLen())});
  }
}

}  // namespace kovra
