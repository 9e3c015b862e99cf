/*
 * Decodes a JPEG stream into a bitmap, and fills the parameter record with what the header, the
 * marker segments and the library's warnings tell. DecodeJpeg may settle for the EXIF thumbnail;
 * otherwise a JpegReader goes through header, limits, rows and markers in one Read. The limits on
 * scans, size and coded data come before the decompression starts, because for several scans the
 * start alone goes through them all. Width and Height change their meaning on the way: first the
 * size wished for, then the full size, at last the size put out.
 */
#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/jpeg/library.h"
#include "codecs/lib/jpeg/markers.h"
#include "model/bit_rows.h"
#include "model/params.h"
#include "model/settings.h"
#include "model/size_gate.h"
#include "proc/orientation.h"

namespace kovra {
namespace {

Size ImageSize(const jpeg_decompress_struct& info) {
  return CheckedSize(info.image_width, info.image_height);
}

// The adaptive coder spends next to nothing on a blank area (127 bytes on 16 megapixels of white),
// so it has no bound worth the name.
Density DensityOf(const jpeg_decompress_struct& info) {
  return info.arith_code ? Density::Unbounded() : Density::Most(kJpegDensity);
}

// The adaptive coder codes a lone block of mid-grey as nothing at all.
bool MayCodeToNothing(const jpeg_decompress_struct& info) {
  // One row of MCUs no wider than one MCU: with a horizontal sampling factor of 2 the limit is 16
  // pixels, so a width of 17 no longer passes.
  constexpr unsigned kBlockSize = 8;
  return info.arith_code && info.total_iMCU_rows == 1 &&
         info.image_width <= kBlockSize * static_cast<unsigned>(info.max_h_samp_factor);
}

void DescribeColorSpace(const jpeg_decompress_struct& info, TIOParamsVals& params) {
  using enum JpegColorSpaceKind;
  constexpr std::pair<J_COLOR_SPACE, JpegColorSpaceKind> kSpaces[] = {{JCS_GRAYSCALE, kGray},
                                                                      {JCS_RGB, kRgb},
                                                                      {JCS_YCbCr, kYCbCr},
                                                                      {JCS_CMYK, kCmyk},
                                                                      {JCS_YCCK, kYCbCrK}};
  for (const auto& [space, kind] : kSpaces) {
    if (space != info.jpeg_color_space) continue;
    params.JpegColorSpace = kind;
    params.SamplesPerPixel = info.num_components;
  }
}

void Describe(const jpeg_decompress_struct& info, TIOParamsVals& params) {
  constexpr int kPerCentimetre = 2;
  params.BitsPerSample = 8;
  DescribeColorSpace(info, params);
  // Units 0 (none) and 1 (per inch) go in unscaled; 118 per centimetre becomes 299.72 before
  // Trunc. A unit above 2 leaves the resolution as it was.
  if (info.density_unit <= kPerCentimetre) {
    const double factor = info.density_unit == kPerCentimetre ? 2.54 : 1;
    params.SetDpi(Trunc(info.X_density * factor), Trunc(info.Y_density * factor));
  }
  params.ColorMap.clear();
  params.JpegProgressive = info.progressive_mode != 0;
  params.JpegOriginalWidth = ImageSize(info).width;
  params.JpegOriginalHeight = ImageSize(info).height;
}

// The automatic scale is the smallest that still gives the width and height of the parameters.
int ScaleDenominator(Size image, const TIOParamsVals& params) {
  switch (params.JpegScale) {
    case JpegScaleKind::kAutomatic:
      if (params.Width <= 0 || params.Height <= 0) return 1;
      // For 4000 x 3000 and a wish of 900 x 700, 8 gives only 500 x 375 and 4 gives 1000 x 750, so
      // 4 is taken. The division rounds down while the library rounds its output up, so the
      // picture does not fall short of the wish.
      for (const int by : {8, 4, 2}) {
        if (image.width / by >= params.Width && image.height / by >= params.Height) return by;
      }
      return 1;
    case JpegScaleKind::kHalf: return 2;
    case JpegScaleKind::kQuarter: return 4;
    case JpegScaleKind::kEighth: return 8;
    default: return 1;
  }
}

// What the library is asked for, and how that becomes the bitmap's rows.
struct Output {
  J_COLOR_SPACE space;
  TKvPixelFormat format = kv24RGB;
  // Empty when the library can write straight into the bitmap's row; otherwise the layout of the
  // samples that ReadRows passes through ColorConvertHook to get BGR.
  std::optional<TKvColorLayout> convertFrom;
};

Output ChooseOutput(const jpeg_decompress_struct& info, const TKvBitmap& bitmap,
                    const JpegReadOptions& options, bool usesProfile) {
  const J_COLOR_SPACE coded = info.jpeg_color_space;
  Require(coded != JCS_UNKNOWN, "Unknown JPEG colour space");
  if (info.num_components == 4) {
    if (options.NativePixelFormat && bitmap.CanHold(kvCMYK)) return {JCS_CMYK, kvCMYK};
    return {JCS_CMYK, kv24RGB, iclCMYK};
  }
  if (coded == JCS_GRAYSCALE) {
    return options.NativePixelFormat ? Output{JCS_GRAYSCALE, kv8g} : Output{JCS_EXT_BGR};
  }
  // Asking for the space that the file is coded in makes the library skip its transform, so YCbCr
  // samples land in the 24-bit rows as they are.
  if (options.NoColorTransform) return {coded};
  if (!usesProfile) return {JCS_EXT_BGR};
  return coded == JCS_RGB ? Output{JCS_RGB, kv24RGB, iclRGB} : Output{JCS_EXT_BGR, kv24RGB, iclBGR};
}

// Good for one Read: the row count starts at zero and is not reset. The record and the progress
// are held by reference and must outlive the reader, while the options are a copy.
class JpegReader {
 public:
  JpegReader(TIOParamsVals& params, TKvProgressRecord& progress, const JpegReadOptions& options)
      : params_(params), progress_(progress), options_(options) {}

  int Read(TStream& stream, TKvBitmap& bitmap) {
    params_.JpegWarningCount = params_.JpegWarningCode = 0;
    const int64_t start = FindJpegSOI(stream);
    Require(start >= 0, "Not a JPEG image");
    stream.SetPosition(start);
    if (options_.ReadICC) ReadJpegICC(stream, params_);

    // The segments and warnings that came before a failure are kept too.
    AbortOnBadData(progress_, [&] {
      if (progress_.Aborted()) return;
      const int64_t available = stream.Remaining();
      ReadHeader(stream);
      if (options_.ParamsOnly) return;
      RequireFewScans(stream, start);
      if (options_.RequireFirstRow) RequireCodedData(stream);
      ReadPixels(available, bitmap);
    });
    KeepMarkers();
    if (!options_.ParamsOnly && !progress_.Aborted()) Finish();
    params_.JpegWarningCount = jpeg_.WarningCount();
    params_.JpegWarningCode = jpeg_.LastWarning();

    // LoadJpegMetadata works on the markers that KeepMarkers has just stored, and stands ahead of
    // the orientation flag so that the metadata is loaded even when no turning is wanted.
    if (options_.ReadMetadata && LoadJpegMetadata(params_) && params_.JpegAdjustOrientation &&
        !options_.ParamsOnly) {
      ApplyEXIFOrientation(bitmap, params_.ExifOrientation);
    }
    return rowsDecoded_;
  }

 private:
  bool UsesProfile() const { return EnableColorProfiles && params_.InputICC; }

  void ReadHeader(TStream& stream) {
    // Tables kept apart from the image, as in an abbreviated JPEG stream, stay in the decompressor
    // when its source changes. `false` accepts a stream without an image, and since SaveMarkers is
    // called only afterwards, segments of the tables stream are not kept.
    if (options_.TablesStream != nullptr && options_.TablesStream != &stream) {
      const PositionKeeper keeper(*options_.TablesStream);
      jpeg_.JpegSetStreamSource(*options_.TablesStream);
      jpeg_.JpegReadHeader(false);
    }
    jpeg_.JpegSetStreamSource(stream);
    jpeg_.SaveMarkers(markers_);
    jpeg_.JpegReadHeader(true);

    jpeg_decompress_struct& info = jpeg_.Info();
    Describe(info, params_);
    // Has to come before the two assignments below, which replace the wished size that it reads.
    params_.JpegScaleUsed = ScaleDenominator(ImageSize(info), params_);
    params_.Width = params_.JpegOriginalWidth;
    params_.Height = params_.JpegOriginalHeight;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(params_.JpegScaleUsed);
    info.dct_method = LibraryDctMethod(params_.JpegDctMethod);
  }

  // The library would decode every scan before it met one too many.
  void RequireFewScans(TStream& stream, int64_t start) {
    if (!jpeg_has_multiple_scans(&jpeg_.Info())) return;
    const PositionKeeper keeper(stream);
    stream.SetPosition(start);
    const JpegScans scans = CountJpegScans(stream, jpeg_.Info());
    Require(scans.count <= kMostJpegScans, "Too many scans in a JPEG image");
    CallBudget().Spend(scans.blocks, kWorkPerScanBlock);
  }

  // For a scan without data the library would make up a grey picture, and warn only for some codes.
  void RequireCodedData(TStream& stream) {
    bool coded = false;
    if (const std::optional<size_t> unread = jpeg_.UnreadBytes()) {
      const PositionKeeper keeper(stream);
      // The library reads ahead: at position 4096 with 3000 bytes unread, the scan's data starts
      // at 1096.
      stream.SetPosition(stream.Position() - static_cast<int64_t>(*unread));
      coded = StartsWithCodedData(stream);
    }
    Require(coded || MayCodeToNothing(jpeg_.Info()), "No coded data in the JPEG image");
  }

  // The library only warns, and the warning is judged each time that it returns, so that a
  // refused image is not decoded to its end.
  void RequireWholeFirstRow() const {
    Require(!options_.RequireFirstRow || !jpeg_.EndedInFirstRow(),
            "The JPEG data ends before its first row of blocks");
  }

  // The limit is not cut to the height: with MaxRows 100 and 60 rows in the image, ReadPixels
  // decodes the 60 and then fails for too few rows.
  int RowsWanted(int height) const { return options_.MaxRows < 0 ? height : options_.MaxRows; }

  void ReadPixels(int64_t available, TKvBitmap& bitmap) {
    jpeg_decompress_struct& info = jpeg_.Info();
    const Output output = ChooseOutput(info, bitmap, options_, UsesProfile());
    info.out_color_space = output.space;

    // For several scans the library holds the whole image, at full scale.
    const Density density = DensityOf(info);
    // A single scan read only in part is let off, since its rows are decoded as they are asked
    // for.
    if (jpeg_has_multiple_scans(&info) || options_.MaxRows < 0) {
      RequirePlausibleSize(available, ImageSize(info), density);
    }
    // The result is weighed before the library starts, which decodes every scan of several.
    jpeg_calc_output_dimensions(&info);
    const Size outputSize = {static_cast<int>(info.output_width),
                             std::min(RowsWanted(static_cast<int>(info.output_height)),
                                      static_cast<int>(info.output_height))};
    if (!outputSize.IsEmpty()) RequireDeliverable(outputSize, output.format);
    jpeg_.JpegStartDecompress();
    RequireWholeFirstRow();  // Several scans have all been decoded by now.
    params_.Width = jpeg_.JpegOutputWidth();
    params_.Height = jpeg_.JpegOutputHeight();

    const int wanted = RowsWanted(params_.Height);
    if (wanted == 0) return;
    const Size size = {params_.Width, std::min(wanted, params_.Height)};
    AllocateFor(available, bitmap, size, output.format, density);
    ReadRows(output, bitmap);
    Require(rowsDecoded_ == wanted, "Too few rows in the JPEG image");
  }

  void ReadRows(const Output& output, TKvBitmap& bitmap) {
    const int width = bitmap.GetWidth();
    Bytes samples(output.convertFrom ? width * BytesPerPixel(*output.convertFrom) : 0);
    RowProgress rows(progress_, jpeg_.JpegOutputHeight());
    while (rowsDecoded_ < bitmap.GetHeight()) {
      const ByteSpan row = bitmap.Row(rowsDecoded_);
      jpeg_.JpegReadScanlines(output.convertFrom ? samples : row);
      RequireWholeFirstRow();
      if (output.convertFrom) {
        if (output.convertFrom == iclCMYK && options_.InvertCMYK) InvertBytes(samples);
        ColorConvertHook(samples, *output.convertFrom, row, iclBGR, width, &params_);
      }
      // Counted only when the row is complete, so after a failure Read returns the number of
      // finished rows.
      rows.Report(++rowsDecoded_);
    }
  }

  void KeepMarkers() {
    TKvMarkerList& kept = params_.JpegMarkers;
    kept = std::exchange(markers_, {});

    // The writer makes the JFIF header anew.
    if (const int header = kept.IndexOf(kMarkerApp0); header >= 0) kept.DeleteMarker(header);

    // Pixels that went through the profile no longer fit it, so its segments go; a later save
    // would otherwise attach them to converted colours.
    if (options_.ApplyICC && UsesProfile() && params_.InputICC->HasTransform()) {
      params_.InputICC->FreeTransform();
      kept.DeleteMarkersIf([](const JpegMarker& marker) { return marker.code == kMarkerApp2; });
    }
  }

  // Damage after the last row does no harm.
  void Finish() {
    // The call gets LocalProgress() and not progress_, so a failure here does not mark the
    // caller's decoding as aborted.
    AbortOnBadData(LocalProgress(), [&] { jpeg_.JpegFinishDecompress(); });
  }

  TIOParamsVals& params_;
  TKvProgressRecord& progress_;
  const JpegReadOptions options_;
  TKvMarkerList markers_;
  JpegDecompressor jpeg_;
  int rowsDecoded_ = 0;
};

// Reads the header and metadata only, and takes the thumbnail if they bring one. Otherwise the
// wished size is put back, because ReadHeader has overwritten Width and Height and the full read
// picks its scale from them.
bool ReadThumbnail(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                   TKvProgressRecord& progress, JpegReadOptions options) {
  const PositionKeeper keeper(stream);
  const Size wanted = {params.Width, params.Height};
  // A thumbnail left from an earlier image must not pass for this one's.
  params.ExifThumbnail.reset();
  options.ParamsOnly = options.ReadMetadata = true;
  options.ReadICC = false;
  JpegReader(params, progress, options).Read(stream, bitmap);

  if (params.ExifThumbnail && !params.ExifThumbnail->IsEmpty()) {
    bitmap.Assign(*params.ExifThumbnail);
    return true;
  }
  params.Width = wanted.width;
  params.Height = wanted.height;
  return false;
}

}  // namespace

// Returns the rows decoded, which is 0 when the thumbnail has filled the bitmap instead.
int DecodeJpeg(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, const JpegReadOptions& options) {
  int rows = 0;
  AbortOnBadData(progress, [&] {
    if (params.JpegUseExifThumbnail && ReadThumbnail(stream, bitmap, params, progress, options)) {
      return;
    }
    rows = JpegReader(params, progress, options).Read(stream, bitmap);
  });
  return rows;
}

}  // namespace kovra
