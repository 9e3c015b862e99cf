/*
 * Keeps the copies of one setting in step inside a parameter record and passes the resolution on
 * to the view of the record's owner. Resets and copies handle the ParamsFields base as a whole,
 * then the members of TIOParamsVals itself one by one, so a member added there needs its own line
 * in them. Whether a setter runs before or after the bulk copy decides which value wins.
 */
#include "model/params.h"

#include "model/settings.h"
#include "model/view.h"

namespace kovra {
namespace {

template <class T>
T& CreatedOnDemand(std::optional<T>& slot) {
  return slot ? *slot : slot.emplace();
}

// Each member pointer is deduced by itself, so one call can mix fields of different types and from
// different bases of ParamsFields.
template <class... Members>
void CopyFields(ParamsFields& dest, const ParamsFields& source, Members... members) {
  ((dest.*members = source.*members), ...);
}

// Null both for a record without an owner and for an owner without a view.
TKvView* ViewOf(const ParamsOwner* owner) {
  return owner != nullptr ? owner->AttachedView() : nullptr;
}

}  // namespace

TIOParamsVals::TIOParamsVals(ParamsOwner* owner) : Owner(owner) { SetDefaultParams(); }

void TIOParamsVals::SetDefaultParams() {
  // Assigns the base part only; Width, ImagingAnnot and the other members declared in
  // TIOParamsVals keep their values here.
  static_cast<ParamsFields&>(*this) = {};
  NativePixelFormat = false;
  ImagingAnnot.reset();
  if (Owner != nullptr) {
    if (const TBitmap* bitmap = Owner->GetBitmap()) {
      Width = bitmap->Width();
      Height = bitmap->Height();
    }
    SetDpi(DefaultDpiX, DefaultDpiY);
  }
  ResetEXIF();
}

void TIOParamsVals::ResetInfo() {
  IptcInfo.Clear();
  ImagingAnnot.reset();
  JpegMarkers.Clear();
  ResetEXIF();
  DicomTags.Clear();
  // Only the embedded profile goes; DefaultICC and OutputICC stay.
  InputICC.reset();
  for (StringList* list : {&GifComments, &PngTextKeys, &PngTextValues, &PxmComments}) list->clear();
  for (std::string* text : {&TiffDocumentName, &TiffImageDescription, &TiffPageName, &TgaImageId,
                            &TgaAuthor, &TgaJobName, &XmpInfo}) {
    text->clear();
  }
}

void TIOParamsVals::ResetEXIF() {
  ExifPresent = false;
  ExifThumbnail.reset();
  static_cast<ExifFields&>(*this) = {};
  static_cast<GpsFields&>(*this) = {};
  for (int i = 0; i < JpegMarkers.Count(); ++i) {
    // An APP1 marker can hold something else, such as XMP, so its data is tested too. The loop
    // ends at the first EXIF block, before the deletion can upset the index.
    if (JpegMarkers.GetMarkerType(i) == kMarkerApp1 && IsEXIFBlock(JpegMarkers.GetMarkerData(i))) {
      JpegMarkers.DeleteMarker(i);
      break;
    }
  }
}

void TIOParamsVals::Assign(const TIOParamsVals& source) {
  if (&source == this) return;
  Width = source.Width;
  Height = source.Height;
  SetDpi(source.DpiX, source.DpiY);

  // After the setters, so that the EXIF resolutions keep their fractions.
  static_cast<ParamsFields&>(*this) = source;
  IptcInfo.UserChanged = true;
  ExifMakerNote.ReadTagTable();
  // The bulk copy brought the source's separate indexes; this makes them equal to its
  // CurImageIndex.
  SetImageIndex(source.CurImageIndex);
  SetTiffOrientation(source.TiffOrientation);
  SetThumbnailRequested(source.JpegUseExifThumbnail);

  if (source.ImagingAnnot) {
    // The getter gives a newly made annotation this record as its Parent.
    GetImagingAnnot().Assign(*source.ImagingAnnot);
  } else {
    ImagingAnnot.reset();
  }
  if (source.ExifThumbnail) GetExifThumbnail().Assign(*source.ExifThumbnail);
}

void TIOParamsVals::AssignCompressionInfo(const TIOParamsVals& source) {
  using P = ParamsFields;
  const auto copy = [&](auto... members) { CopyFields(*this, source, members...); };
  copy(&P::BitsPerSample, &P::SamplesPerPixel);
  copy(&P::TiffCompression, &P::TiffPhotometric, &P::TiffPlanarConfig, &P::TiffLzwDecoder,
       &P::TiffLzwEncoder, &P::TiffAdjustOrientation, &P::TiffJpegQuality, &P::TiffJpegColorSpace,
       &P::TiffFillOrder, &P::TiffZipCompression);
  SetTiffOrientation(source.TiffOrientation);
  copy(&P::GifInterlaced, &P::GifLzwDecoder, &P::GifLzwEncoder);
  copy(&P::JpegColorSpace, &P::JpegQuality, &P::JpegDctMethod, &P::JpegOptimalHuffman,
       &P::JpegSmoothing, &P::JpegProgressive);
  copy(&P::J2000ColorSpace, &P::J2000Rate, &P::J2000ProgressionOrder);
  copy(&P::PcxVersion, &P::PcxCompressed);
  copy(&P::BmpVersion, &P::BmpCompression, &P::BmpHandleAlpha);
  copy(&P::PngInterlaced, &P::PngFilter, &P::PngCompression);
  copy(&P::TgaCompressed, &P::TgaGrayscale);
}

void TIOParamsVals::SetDpiX(int dpi) {
  DpiX = dpi;
  ExifXResolution.Update(dpi);
  if (TKvView* view = ViewOf(Owner)) view->SetDpiX(dpi);
}

void TIOParamsVals::SetDpiY(int dpi) {
  DpiY = dpi;
  ExifYResolution.Update(dpi);
  if (TKvView* view = ViewOf(Owner)) view->SetDpiY(dpi);
}

void TIOParamsVals::SetDpi(int x, int y) {
  SetDpiX(x);
  SetDpiY(y);
}

void TIOParamsVals::SetExifXResolution(double resolution) {
  // Goes first because it updates the EXIF field with the whole number: for 72.5 that is 72, which
  // the next line replaces with 72.5.
  SetDpiX(Trunc(resolution));
  ExifXResolution = resolution;
}

void TIOParamsVals::SetExifYResolution(double resolution) {
  SetDpiY(Trunc(resolution));
  ExifYResolution = resolution;
}

void TIOParamsVals::SetImageIndex(int index) {
  ImageIndex = TiffImageIndex = DcxImageIndex = GifImageIndex = index;
  IcoImageIndex = CurImageIndex = index;
}

void TIOParamsVals::SetImageCount(int count) {
  ImageCount = TiffImageCount = AviFrameCount = GifImageCount = MediaFileFrameCount = count;
}

TKvICC& TIOParamsVals::GetInputICC() { return CreatedOnDemand(InputICC); }

TKvICC& TIOParamsVals::GetDefaultICC() { return CreatedOnDemand(DefaultICC); }

TKvICC& TIOParamsVals::GetOutputICC() {
  // sRGB is loaded only at creation, so a profile the caller puts in survives later calls.
  if (!OutputICC) OutputICC.emplace().LoadStandardRGB();
  return *OutputICC;
}

TKvImagingAnnot& TIOParamsVals::GetImagingAnnot() {
  // The pointer to this record stays good because a record can be neither copied nor moved.
  if (!ImagingAnnot) ImagingAnnot.emplace().Parent = this;
  return *ImagingAnnot;
}

TKvBitmap& TIOParamsVals::GetExifThumbnail() { return CreatedOnDemand(ExifThumbnail); }

}  // namespace kovra
