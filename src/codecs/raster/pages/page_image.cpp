/*
 * Turns a bitmap into the sample data of a page image, plain or compressed. The constructor
 * narrows every source to one-bit gray or 24-bit color, and the other methods rely on there being
 * just these two layouts. ForEachRow puts rows into output form for the raw, fax and LZW paths;
 * run-length data is packed from the raw result, while JPEG reads the bitmap itself.
 */
#include "codecs/raster/pages/page_image.h"

#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/raster/fax/fax.h"
#include "codecs/raster/lzw.h"
#include "codecs/raster/tiff/stored_image.h"
#include "model/bit_rows.h"
#include "model/encoders.h"
#include "model/shapes.h"

namespace kovra {

PageImage::PageImage(const TKvBitmap& bitmap, TIOParamsVals& params, TKvProgressRecord& progress)
    : bitmap_(bitmap, bitmap.GetPixelFormat() == kv1g ? kv1g : kv24RGB),
      params_(params),
      progress_(progress) {
  Require(!bitmap.IsEmpty(), "Empty image");
  // Overwrites the caller's settings to describe the converted bitmap rather than the source: an
  // 8-bit palette image becomes 8 bits by 3 samples.
  params.BitsPerSample = IsBilevel() ? 1 : 8;
  params.SamplesPerPixel = IsBilevel() ? 1 : 3;
}

int PageImage::Components(PageFilter filter) const {
  const bool gray =
      filter == PageFilter::kJpeg && params_.JpegColorSpace == JpegColorSpaceKind::kGray;
  return IsBilevel() || gray ? 1 : 3;
}

Size PageImage::FittedTo(Size paper) const {
  Require(paper.width > 0 && paper.height > 0, "Empty paper");
  return FitToBox(GetSize(), paper);
}

void PageImage::ForEachRow(const std::function<void(ByteSpan)>& visit) const {
  const Size size = GetSize();
  // One buffer serves all rows, so a visitor may change it in place but must not keep the span
  // after returning.
  Bytes row(bitmap_->UsedRowLen());
  RowProgress rows(progress_, size.height);
  for (int y = 0; y < size.height; ++y) {
    if (IsBilevel()) {
      CopyBytes(row, bitmap_->Row(y));
      // Clears the padding bits after the last pixel: at width 13 the shift is 3, and the mask
      // 0xF8 keeps the last five pixels.
      row.back() &= static_cast<uint8_t>(0xFF << (-size.width & 7));
    } else {
      CopySwapRedBlue(row, bitmap_->Row(y).first(row.size()));
    }
    visit(row);
    rows.Report(y);
  }
}

Bytes PageImage::Encode(PageFilter filter) const {
  TMemoryStream stream;
  switch (filter) {
    case PageFilter::kNone:
      // Widening before the multiplication keeps a large image's size from overflowing int.
      stream.Reserve(static_cast<int64_t>(bitmap_->UsedRowLen()) * GetSize().height);
      ForEachRow([&](ByteSpan row) { stream.WriteBuffer(row); });
      break;
    case PageFilter::kRunLength: {
      Bytes runs;
      PackBitsEncode(Encode(PageFilter::kNone), runs);
      return runs;
    }
    case PageFilter::kGroup4:
    case PageFilter::kGroup3: WriteFax(stream, filter); break;
    case PageFilter::kJpeg: WriteJpeg(stream); break;
    case PageFilter::kLzw: WriteLzw(stream); break;
  }
  return stream.Release();
}

void PageImage::WriteFax(TStream& stream, PageFilter filter) const {
  FaxEncoder encoder(
      stream, GetSize().width,
      filter == PageFilter::kGroup4 ? FaxCoding::kGroup4 : FaxCoding::kGroup3TwoDimensional);
  ForEachRow([&](ByteSpan row) {
    // Under BlackIs1 the black runs become set bits, which a page shows as white.
    InvertBytes(row);
    encoder.EncodeRow(row);
  });
  encoder.Finish();
}

void PageImage::WriteLzw(TStream& stream) const {
  const TTIFFLZWEncodeProc begin = tiff::LzwEncoderOf(params_);
  // Checked before the call, since the lookup can yield a null procedure.
  Require(begin != nullptr, "No LZW coder");
  LzwEncoder encoder = begin(stream);
  ForEachRow([&](ByteSpan row) { encoder.Write(row); });
  encoder.Finish();
}

void PageImage::WriteJpeg(TStream& stream) const {
  // The color space is changed on a separate object, leaving params_ as Components reads it.
  TIOParamsVals settings;
  settings.Assign(params_);
  // Pages are gray or RGB, which the four components of inks would not match.
  if (settings.JpegColorSpace == JpegColorSpaceKind::kCmyk ||
      settings.JpegColorSpace == JpegColorSpaceKind::kYCbCrK) {
    settings.JpegColorSpace = JpegColorSpaceKind::kYCbCr;
  }
  EncodeJpeg(stream, *bitmap_, settings, progress_);
  // An aborted run raises an error here, so Encode never returns its partial stream.
  Require(!progress_.Aborted(), "No JPEG data");
}

}  // namespace kovra
