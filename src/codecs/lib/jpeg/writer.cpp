/*
 * Encodes a bitmap as a JPEG stream under the settings of a parameter record. EncodeJpeg
 * configures and starts the compressor, writes the marker segments, with chunks for the colour
 * profile where it fits, then feeds the rows one by one and finishes. The library demands this
 * order: segments may go in only between the start and the first row. The colour space chosen in
 * Configure also decides whether WriteRows hands over BGR rows or turns them into CMYK first.
 */
#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/jpeg/library.h"
#include "model/bit_rows.h"
#include "model/params.h"
#include "model/rgb_rows.h"
#include "model/settings.h"

namespace kovra {
namespace {

J_COLOR_SPACE CodedSpace(JpegColorSpaceKind kind) {
  switch (kind) {
    case JpegColorSpaceKind::kGray: return JCS_GRAYSCALE;
    case JpegColorSpaceKind::kYCbCr: return JCS_YCbCr;
    case JpegColorSpaceKind::kCmyk: return JCS_CMYK;
    case JpegColorSpaceKind::kYCbCrK: return JCS_YCCK;
    default: return JCS_RGB;
  }
}

uint16_t Density(int dpi, int fallback) {
  // A resolution of 0 or less takes the fallback, and the clamp fits the 16-bit field: 70000
  // becomes 65535.
  return static_cast<uint16_t>(std::clamp(dpi > 0 ? dpi : fallback, 1, UINT16_MAX));
}

void Configure(jpeg_compress_struct& info, Size size, const TIOParamsVals& params) {
  constexpr int kPerInch = 1;
  const J_COLOR_SPACE coded = CodedSpace(params.JpegColorSpace);
  const bool inks = coded == JCS_CMYK || coded == JCS_YCCK;
  info.image_width = static_cast<JDIMENSION>(size.width);
  info.image_height = static_cast<JDIMENSION>(size.height);
  // Gray also goes in as three components; the library makes the luminance from BGR.
  info.input_components = inks ? 4 : 3;
  info.in_color_space = inks ? JCS_CMYK : JCS_EXT_BGR;
  // The defaults depend on the input colour space and overwrite other settings, so they come after
  // it and before the rest.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, coded);

  info.density_unit = kPerInch;
  info.X_density = Density(params.DpiX, DefaultDpiX);
  info.Y_density = Density(params.DpiY, DefaultDpiY);
  info.dct_method = LibraryDctMethod(params.JpegDctMethod);
  info.optimize_coding = params.JpegOptimalHuffman;
  info.smoothing_factor = std::clamp(params.JpegSmoothing, 0, 100);
  jpeg_set_quality(&info, params.JpegQuality, TRUE);
  // The scan script is built for the colour space and component count, so these must be set by
  // now.
  if (params.JpegProgressive) jpeg_simple_progression(&info);
}

ColorModel ModelOf(JpegColorSpaceKind kind) {
  switch (kind) {
    case JpegColorSpaceKind::kGray: return ColorModel::kGray;
    case JpegColorSpaceKind::kCmyk:
    case JpegColorSpaceKind::kYCbCrK: return ColorModel::kCmyk;
    default: return ColorModel::kRgb;
  }
}

// A profile that came from another format goes along in chunks of its own, unless the pixels were
// converted through it or it is for other colours.
std::optional<TKvMarkerList> WithProfile(const TKvMarkerList& markers,
                                         const TIOParamsVals& params) {
  const TKvICC* profile = params.InputICC ? &*params.InputICC : nullptr;
  if (profile == nullptr || profile->Size() == 0 || profile->Applied ||
      profile->IsForAnother(ModelOf(params.JpegColorSpace)) || HasIccChunks(markers)) {
    return std::nullopt;
  }
  // A copy, so that the record's own markers do not gain the chunks.
  TKvMarkerList chunked = markers;
  if (!AddIccChunks(chunked, profile->Data())) return std::nullopt;
  return chunked;
}

void WriteMarkers(jpeg_compress_struct& info, TIOParamsVals& params) {
  // Sorts the record's own list, so the caller sees the new order.
  params.JpegMarkers.SortMarkers();
  std::optional<TKvMarkerList> chunked = WithProfile(params.JpegMarkers, params);
  if (chunked) chunked->SortMarkers();
  for (const JpegMarker& marker : chunked ? *chunked : params.JpegMarkers) {
    // This one names the colour space, so the library writes its own.
    if (marker.code == kMarkerApp14) continue;
    jpeg_write_marker(&info, marker.code, marker.payload.data(),
                      static_cast<unsigned>(marker.payload.size()));
  }
}

void WriteRows(jpeg_compress_struct& info, const TKvBitmap& bitmap, TKvProgressRecord& progress,
               bool plainInks) {
  const int width = bitmap.GetWidth();
  // Stays empty for BGR input, which doubles as the test below; EncodeJpeg has refused empty
  // bitmaps, so a CMYK buffer has a size.
  Bytes inks(info.in_color_space == JCS_CMYK ? width * sizeof(CmykPixel) : 0);
  RgbRows colors(bitmap);
  RowProgress rows(progress, bitmap.GetHeight());
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    ConstByteSpan row = BytesOf(colors[y]);
    if (!inks.empty()) {
      ColorConvertHook(row, iclBGR, inks, iclCMYK, width, nullptr);
      if (plainInks) InvertBytes(inks);
      row = inks;
    }
    // libjpeg's row pointers are not const, though the compressor only reads the samples.
    auto* samples = const_cast<JSAMPROW>(row.data());
    jpeg_write_scanlines(&info, &samples, 1);
    rows.Next();
  }
}

}  // namespace

void EncodeJpeg(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                TKvProgressRecord& progress, const JpegWriteOptions& options) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "Empty image");
    if (progress.Aborted()) return;

    JpegCompressor jpeg(stream);
    Configure(jpeg.Info(), bitmap.GetSize(), params);
    jpeg_start_compress(&jpeg.Info(), TRUE);
    WriteMarkers(jpeg.Info(), params);
    WriteRows(jpeg.Info(), bitmap, progress, options.PlainInks);
    // Flushes what is buffered and writes the end marker; the library fails here if rows are
    // missing.
    jpeg_finish_compress(&jpeg.Info());
  });
}

}  // namespace kovra
