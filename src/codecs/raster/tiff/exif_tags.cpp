#include "codecs/raster/tiff/exif_tags.h"

#include <variant>

#include "codecs/raster/tiff/maker_note.h"

namespace kovra::tiff {
namespace {

using Fields = ParamsFields;

template <class... Value>
using MemberOfAny = std::variant<Value Fields::*...>;

// The type of the member decides the type of the tag, unless one of these says more.
enum Form : uint8_t {
  kPlain,
  kSigned,        // May be negative.
  kUnlessZero,    // Not written while it is all zero, which would spoil a reader's colours.
  kOptional,      // Not written while it is -1, and -1 when absent.
  kOptionalZero,  // Not written while it is -1, but 0 when absent.
  kDottedBytes,   // Bytes, held as a text such as "2.2.0.0".
  kDecimalByte,   // One byte, held as its decimal text.
};

struct Field {
  uint16_t tag;
  MemberOfAny<std::string, WideString, int, double, std::array<int, 2>, std::array<double, 2>,
              std::array<double, 3>, std::array<double, 6>>
      member;
  Form form = kPlain;
};

constexpr Field kMainFields[] = {
    {271, &Fields::ExifMake},
    {272, &Fields::ExifModel},
    {305, &Fields::ExifSoftware},
    {306, &Fields::ExifDateTime},
    {315, &Fields::ExifArtist},
    {318, &Fields::ExifWhitePoint, kUnlessZero},
    {319, &Fields::ExifPrimaryChromaticities, kUnlessZero},
    {529, &Fields::ExifYCbCrCoefficients, kUnlessZero},
    {531, &Fields::ExifYCbCrPositioning, kUnlessZero},
    {532, &Fields::ExifReferenceBlackWhite, kUnlessZero},
    {33432, &Fields::ExifCopyright},
    {40091, &Fields::ExifXPTitle},
    {40092, &Fields::ExifXPComment},
    {40093, &Fields::ExifXPAuthor},
    {40094, &Fields::ExifXPKeywords},
    {40095, &Fields::ExifXPSubject},
};

constexpr Field kExifFields[] = {
    {33434, &Fields::ExifExposureTime},
    {33437, &Fields::ExifFNumber},
    {34850, &Fields::ExifExposureProgram},
    {34855, &Fields::ExifISOSpeedRatings},
    {36864, &Fields::ExifVersion},
    {36867, &Fields::ExifDateTimeOriginal},
    {36868, &Fields::ExifDateTimeDigitized},
    {37122, &Fields::ExifCompressedBitsPerPixel},
    {37377, &Fields::ExifShutterSpeedValue, kSigned},
    {37378, &Fields::ExifApertureValue},
    {37379, &Fields::ExifBrightnessValue, kSigned},
    {37380, &Fields::ExifExposureBiasValue, kSigned},
    {37381, &Fields::ExifMaxApertureValue},
    {37382, &Fields::ExifSubjectDistance},
    {37383, &Fields::ExifMeteringMode},
    {37384, &Fields::ExifLightSource},
    {37385, &Fields::ExifFlash},
    {37386, &Fields::ExifFocalLength},
    {37520, &Fields::ExifSubsecTime},
    {37521, &Fields::ExifSubsecTimeOriginal},
    {37522, &Fields::ExifSubsecTimeDigitized},
    {40960, &Fields::ExifFlashPixVersion},
    {40961, &Fields::ExifColorSpace},
    {40962, &Fields::ExifPixelXDimension},
    {40963, &Fields::ExifPixelYDimension},
    {40964, &Fields::ExifRelatedSoundFile},
    {41486, &Fields::ExifFocalPlaneXResolution},
    {41487, &Fields::ExifFocalPlaneYResolution},
    {41488, &Fields::ExifFocalPlaneResolutionUnit},
    {41493, &Fields::ExifExposureIndex},
    {41495, &Fields::ExifSensingMethod},
    {41728, &Fields::ExifFileSource},
    {41729, &Fields::ExifSceneType},
    {41986, &Fields::ExifExposureMode, kOptionalZero},
    {41987, &Fields::ExifWhiteBalance, kOptionalZero},
    {41988, &Fields::ExifDigitalZoomRatio, kOptional},
    {41989, &Fields::ExifFocalLengthIn35mmFilm, kOptional},
    {41990, &Fields::ExifSceneCaptureType, kOptionalZero},
    {41991, &Fields::ExifGainControl, kOptionalZero},
    {41992, &Fields::ExifContrast, kOptionalZero},
    {41993, &Fields::ExifSaturation, kOptionalZero},
    {41994, &Fields::ExifSharpness, kOptionalZero},
    {41996, &Fields::ExifSubjectDistanceRange, kOptionalZero},
    {42016, &Fields::ExifImageUniqueID},
};

constexpr Field kGpsFields[] = {
    {0, &Fields::GpsVersionID, kDottedBytes},
    {1, &Fields::GpsLatitudeRef},
    {2, &Fields::GpsLatitude},
    {3, &Fields::GpsLongitudeRef},
    {4, &Fields::GpsLongitude},
    {5, &Fields::GpsAltitudeRef, kDecimalByte},
    {6, &Fields::GpsAltitude},
    {7, &Fields::GpsTimeStamp},
    {8, &Fields::GpsSatellites},
    {9, &Fields::GpsStatus},
    {10, &Fields::GpsMeasureMode},
    {11, &Fields::GpsDOP},
    {12, &Fields::GpsSpeedRef},
    {13, &Fields::GpsSpeed},
    {14, &Fields::GpsTrackRef},
    {15, &Fields::GpsTrack},
    {16, &Fields::GpsImgDirectionRef},
    {17, &Fields::GpsImgDirection},
    {18, &Fields::GpsMapDatum},
    {19, &Fields::GpsDestLatitudeRef},
    {20, &Fields::GpsDestLatitude},
    {21, &Fields::GpsDestLongitudeRef},
    {22, &Fields::GpsDestLongitude},
    {23, &Fields::GpsDestBearingRef},
    {24, &Fields::GpsDestBearing},
    {25, &Fields::GpsDestDistanceRef},
    {26, &Fields::GpsDestDistance},
    {29, &Fields::GpsDateStamp},
};

constexpr size_t kCommentCodeSize = 8;

std::string ToDotted(ConstByteSpan bytes) {
  std::string text;
  for (const uint8_t byte : bytes.first(std::min<size_t>(bytes.size(), kValueFieldSize))) {
    text += (text.empty() ? "" : ".") + std::to_string(byte);
  }
  return text;
}

Bytes FromDotted(std::string_view text, size_t maxCount) {
  Bytes bytes;
  for (size_t start = 0; start <= text.size() && bytes.size() < maxCount;) {
    const size_t end = std::min(text.find('.', start), text.size());
    bytes.push_back(static_cast<uint8_t>(StrToIntDef(text.substr(start, end - start), 0)));
    start = end + 1;
  }
  return bytes;
}

void ReadValue(const Directory& from, const Field& field, std::string& text) {
  text = field.form == kPlain ? from.Text(field.tag) : ToDotted(from.Data(field.tag));
}

// These are little-endian in files of either order.
void ReadValue(const Directory& from, const Field& field, WideString& text) {
  const ConstByteSpan data = from.Data(field.tag);
  text.resize(data.size() / sizeof(char16_t));
  CopyBytes(BytesOf(std::span(text)), data);
}

void ReadValue(const Directory& from, const Field& field, int& value, uint32_t index = 0) {
  value = static_cast<int>(from.IntegerAt(field.tag, index));
}

void ReadValue(const Directory& from, const Field& field, double& value, uint32_t index = 0) {
  value = from.Real(field.tag, index, field.form == kSigned);
}

template <class Number, size_t N>
void ReadValue(const Directory& from, const Field& field, std::array<Number, N>& values) {
  for (uint32_t i = 0; i < N; ++i) ReadValue(from, field, values[i], i);
}

void ReadFields(const Directory& from, std::span<const Field> fields, Fields& params) {
  for (const Field& field : fields) {
    if (field.form == kOptional && from.Find(field.tag) == nullptr) continue;
    std::visit([&](auto member) { ReadValue(from, field, params.*member); }, field.member);
  }
}

void WriteValue(DirectoryWriter& to, const Field& field, const std::string& text) {
  if (field.form == kPlain) return to.Text(field.tag, text);
  const size_t maxCount = field.form == kDottedBytes ? kValueFieldSize : 1;
  to.Add(field.tag, FieldType::kByte, FromDotted(text, maxCount));
}

void WriteValue(DirectoryWriter& to, const Field& field, const WideString& text) {
  to.WideText(field.tag, text);
}

template <class Number, size_t N>
void WriteValue(DirectoryWriter& to, const Field& field, const std::array<Number, N>& values) {
  if (field.form == kUnlessZero && values == std::array<Number, N>{}) return;
  if ((field.form == kOptional || field.form == kOptionalZero) && values[0] == -1) return;
  if constexpr (std::is_integral_v<Number>) {
    to.Shorts(field.tag, values);
  } else {
    to.Rationals(field.tag, values,
                 field.form == kSigned ? FieldType::kSignedRational : FieldType::kRational);
  }
}

template <class Number>
void WriteValue(DirectoryWriter& to, const Field& field, const Number& value) {
  WriteValue(to, field, std::array{value});
}

void WriteFields(DirectoryWriter& to, std::span<const Field> fields, const Fields& params) {
  for (const Field& field : fields) {
    std::visit([&](auto member) { WriteValue(to, field, params.*member); }, field.member);
  }
}

void ReadUserComment(const Directory& exif, Fields& params) {
  // The zeros that fill up the code are no terminator, even when no text follows.
  const bool codeOnly = exif.Data(kTagUserComment).size() <= kCommentCodeSize;
  const std::string value =
      codeOnly ? std::string(AsText(exif.Data(kTagUserComment))) : exif.Text(kTagUserComment);
  params.ExifUserCommentCode = value.substr(0, kCommentCodeSize);
  params.ExifUserComment = value.substr(params.ExifUserCommentCode.size());
}

void WriteUserComment(DirectoryWriter& exif, const Fields& params) {
  if (params.ExifUserComment.empty()) return;
  std::string code = params.ExifUserCommentCode;
  code.resize(kCommentCodeSize);
  exif.Text(kTagUserComment, code + params.ExifUserComment);
}

}  // namespace

void ReadExifTags(const Directory& main, TIOParamsVals& params) {
  ReadFields(main, kMainFields, params);
  if (const uint32_t offset = main.Integer(kTagExifIfd); offset != 0) {
    const Directory exif = main.At(offset);
    params.ExifPresent = true;
    ReadFields(exif, kExifFields, params);
    ReadUserComment(exif, params);
    ReadMakerNote(exif, params.ExifMakerNote);
  }
  if (const uint32_t offset = main.Integer(kTagGpsIfd); offset != 0) {
    ReadFields(main.At(offset), kGpsFields, params);
  }
}

void WriteExifTags(DirectoryWriter& main, const TIOParamsVals& params) {
  WriteFields(main, kMainFields, params);

  DirectoryWriter exif(main.Stream());
  WriteFields(exif, kExifFields, params);
  WriteUserComment(exif, params);
  WriteMakerNote(exif, params.ExifMakerNote);
  main.Long(kTagExifIfd, exif.Finish());

  if (params.GpsVersionID.empty()) return;
  DirectoryWriter gps(main.Stream());
  WriteFields(gps, kGpsFields, params);
  main.Long(kTagGpsIfd, gps.Finish());
}

}  // namespace kovra::tiff
