// The parameter record: what a reader reports about an image, and what a writer is told to do.
#pragma once

#include <optional>

#include "model/bitmap.h"
#include "model/format_fields.h"
#include "model/image_format.h"
#include "model/metadata/exif_fields.h"
#include "model/metadata/icc.h"
#include "model/metadata/imaging_annot.h"
#include "model/metadata/iptc.h"

namespace kovra {

class TKvView;

// What a record asks of the engine that owns it, from the record's constructor on.
class ParamsOwner {
 public:
  // Either may be null.
  virtual TKvView* AttachedView() const = 0;
  virtual TBitmap* GetBitmap() = 0;

 protected:
  ~ParamsOwner() = default;
};

struct CommonFields {
  int ColorMapCount() const { return static_cast<int>(ColorMap.size()); }

  WideString FileName;  // Empty after a load from a stream.
  TKvImageFormat FileType = iifUnknown;
  int BitsPerSample = 8;
  int SamplesPerPixel = 3;
  std::vector<TRGBPixel> ColorMap;
  int ImageIndex = 0;
  int ImageCount = 0;
  bool ThumbnailRequested = false;

  bool ExifPresent = false;
  TKvIPTCInfoList IptcInfo;
  std::string XmpInfo;

  std::optional<TKvICC> InputICC;    // Embedded in the image.
  std::optional<TKvICC> DefaultICC;  // Stands in for a missing or invalid one.
  std::optional<TKvICC> OutputICC;
};

// All that is reset and copied as it stands.
struct ParamsFields : CommonFields,
                      ExifFields,
                      GpsFields,
                      AviFields,
                      BmpFields,
                      CameraRawFields,
                      DicomFields,
                      GifFields,
                      IconFields,
                      JpegFields,
                      Jpeg2000Fields,
                      PcxFields,
                      PdfFields,
                      PngFields,
                      PostScriptFields,
                      PsdFields,
                      PxmFields,
                      RawPixelsFields,
                      TgaFields,
                      TiffFields {};

// Fields are reached directly. Those that have a setter are kept in step with others by it.
class TIOParamsVals : public ParamsFields {
 public:
  explicit TIOParamsVals(ParamsOwner* owner = nullptr);
  TIOParamsVals(const TIOParamsVals&) = delete;
  TIOParamsVals& operator=(const TIOParamsVals&) = delete;

  // Size and resolution are reset only in a record that has an owner.
  void SetDefaultParams();

  // Drops the metadata of the last image. Options, size, resolution and palette stay.
  void ResetInfo();
  void ResetEXIF();

  // A deep copy, except for the fields marked below. A source without a thumbnail leaves ours.
  void Assign(const TIOParamsVals& source);
  void AssignCompressionInfo(const TIOParamsVals& source);

  // These reach the EXIF resolution and the owner's view too. The EXIF setters make the image
  // have the EXIF field; the others change its value alone.
  void SetDpiX(int dpi);
  void SetDpiY(int dpi);
  void SetDpi(int x, int y);
  void SetExifXResolution(double resolution);
  void SetExifYResolution(double resolution);

  void SetTiffOrientation(int orientation) {
    TiffOrientation = orientation;
    ExifOrientation.Update(orientation);
  }
  void SetExifOrientation(int orientation) { TiffOrientation = ExifOrientation = orientation; }

  // These reach every format's own copy.
  void SetImageIndex(int index);
  void SetImageCount(int count);
  void SetThumbnailRequested(bool wanted) { JpegUseExifThumbnail = ThumbnailRequested = wanted; }
  void SetRawUseExifThumbnail(bool wanted) { RawUseExifThumbnail = wanted; }

  int GetExifISOSpeedRating(int i) const { return ExifISOSpeedRatings[i]; }
  void SetExifISOSpeedRating(int i, int value) { ExifISOSpeedRatings.Set(i, value); }
  double GetExifWhitePoint(int i) const { return ExifWhitePoint[i]; }
  void SetExifWhitePoint(int i, double value) { ExifWhitePoint.Set(i, value); }
  double GetExifPrimaryChromaticity(int i) const { return ExifPrimaryChromaticities[i]; }
  void SetExifPrimaryChromaticity(int i, double value) { ExifPrimaryChromaticities.Set(i, value); }
  double GetExifYCbCrCoefficient(int i) const { return ExifYCbCrCoefficients[i]; }
  void SetExifYCbCrCoefficient(int i, double value) { ExifYCbCrCoefficients.Set(i, value); }
  double GetExifReferenceBlackWhite(int i) const { return ExifReferenceBlackWhite[i]; }
  void SetExifReferenceBlackWhite(int i, double value) { ExifReferenceBlackWhite.Set(i, value); }

  // Each is created on first use: the output profile as sRGB, the others empty.
  TKvICC& GetInputICC();
  TKvICC& GetDefaultICC();
  TKvICC& GetOutputICC();
  TKvImagingAnnot& GetImagingAnnot();
  TKvBitmap& GetExifThumbnail();

  int Width = 0;
  int Height = 0;
  int DpiX = 0;
  int DpiY = 0;
  std::optional<TKvImagingAnnot> ImagingAnnot;
  std::optional<TKvBitmap> ExifThumbnail;

  // Assign leaves these alone.
  ParamsOwner* const Owner;
  bool NativePixelFormat = false;  // Readers keep the file's pixel format instead of kv24RGB.
  int JpegWarningCount = 0;
  int JpegWarningCode = 0;
  int MediaFileFrameCount = 0;
  int MediaFileFrameDelay = 0;
};

}  // namespace kovra
