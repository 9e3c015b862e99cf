// The EXIF and GPS values of an image, each named after its tag.
#pragma once

#include <array>

#include "model/metadata/tags_handler.h"
#include "platform/text.h"

namespace kovra {

// A field that starts at -1 is not written while it holds that value.
struct ExifFields {
  std::string ExifImageDescription;
  std::string ExifMake;
  std::string ExifModel;
  int ExifOrientation = 0;
  double ExifXResolution = 0;
  double ExifYResolution = 0;
  int ExifResolutionUnit = 0;  // 2 for inches, 3 for centimetres.
  std::string ExifSoftware;
  std::string ExifArtist;
  std::string ExifDateTime;
  std::array<double, 2> ExifWhitePoint{};
  std::array<double, 6> ExifPrimaryChromaticities{};
  std::array<double, 3> ExifYCbCrCoefficients{};
  int ExifYCbCrPositioning = 0;
  std::array<double, 6> ExifReferenceBlackWhite{};
  std::string ExifCopyright;
  double ExifExposureTime = 0;
  double ExifFNumber = 0;
  int ExifExposureProgram = 0;
  std::array<int, 2> ExifISOSpeedRatings{};
  std::string ExifVersion;
  std::string ExifDateTimeOriginal;
  std::string ExifDateTimeDigitized;
  double ExifCompressedBitsPerPixel = 0;
  double ExifShutterSpeedValue = 0;
  double ExifApertureValue = 0;
  double ExifBrightnessValue = 0;
  double ExifExposureBiasValue = 0;
  double ExifMaxApertureValue = 0;
  double ExifSubjectDistance = 0;
  int ExifMeteringMode = 0;
  int ExifLightSource = 0;
  int ExifFlash = 0;
  double ExifFocalLength = 0;
  std::string ExifSubsecTime;
  std::string ExifSubsecTimeOriginal;
  std::string ExifSubsecTimeDigitized;
  std::string ExifFlashPixVersion;
  int ExifColorSpace = 0;
  int ExifPixelXDimension = 0;
  int ExifPixelYDimension = 0;
  std::string ExifRelatedSoundFile;
  double ExifFocalPlaneXResolution = 0;
  double ExifFocalPlaneYResolution = 0;
  int ExifFocalPlaneResolutionUnit = 0;
  double ExifExposureIndex = 0;
  int ExifSensingMethod = 0;
  int ExifFileSource = 0;
  int ExifSceneType = 0;
  std::string ExifUserComment;
  std::string ExifUserCommentCode;  // The eight bytes that name the character set.
  TKvTagsHandler ExifMakerNote;
  WideString ExifXPTitle;
  WideString ExifXPComment;
  WideString ExifXPAuthor;
  WideString ExifXPKeywords;
  WideString ExifXPSubject;
  int ExifExposureMode = -1;
  int ExifWhiteBalance = -1;
  double ExifDigitalZoomRatio = -1;
  int ExifFocalLengthIn35mmFilm = -1;
  int ExifSceneCaptureType = -1;
  int ExifGainControl = -1;
  int ExifContrast = -1;
  int ExifSaturation = -1;
  int ExifSharpness = -1;
  int ExifSubjectDistanceRange = -1;
  std::string ExifImageUniqueID;
};

// Written only when GpsVersionID is set. A triple holds degrees or hours, minutes and seconds.
struct GpsFields {
  std::string GpsVersionID;
  std::string GpsLatitudeRef;
  std::array<double, 3> GpsLatitude{};
  std::string GpsLongitudeRef;
  std::array<double, 3> GpsLongitude{};
  std::string GpsAltitudeRef;
  double GpsAltitude = 0;
  std::array<double, 3> GpsTimeStamp{};
  std::string GpsSatellites;
  std::string GpsStatus;
  std::string GpsMeasureMode;
  double GpsDOP = 0;
  std::string GpsSpeedRef;
  double GpsSpeed = 0;
  std::string GpsTrackRef;
  double GpsTrack = 0;
  std::string GpsImgDirectionRef;
  double GpsImgDirection = 0;
  std::string GpsMapDatum;
  std::string GpsDestLatitudeRef;
  std::array<double, 3> GpsDestLatitude{};
  std::string GpsDestLongitudeRef;
  std::array<double, 3> GpsDestLongitude{};
  std::string GpsDestBearingRef;
  double GpsDestBearing = 0;
  std::string GpsDestDistanceRef;
  double GpsDestDistance = 0;
  std::string GpsDateStamp;
};

}  // namespace kovra
