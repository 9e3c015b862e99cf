// The EXIF and GPS values of an image, each named after its tag.
#pragma once

#include "model/metadata/exif_value.h"
#include "model/metadata/tags_handler.h"
#include "platform/text.h"

namespace kovra {

// Each knows whether the image has it, and only those that it has are written. Those that start at
// -1 read so while absent.
struct ExifFields {
  // Reading an absent text gives an empty string, which an image may also hold as a real value, so
  // only Present() tells the two apart.
  ExifValue<std::string> ExifImageDescription;
  ExifValue<std::string> ExifMake;
  ExifValue<std::string> ExifModel;
  // Reads 0 while absent, which is none of the EXIF orientations 1 to 8, so code that turns the
  // image must not take it for one.
  ExifValue<int> ExifOrientation;
  ExifValue<double> ExifXResolution;
  ExifValue<double> ExifYResolution;
  // Until it is assigned it reads 0, which is neither unit, so a resolution cannot be scaled by it
  // without a test first.
  ExifValue<int> ExifResolutionUnit;  // 2 for inches, 3 for centimetres.
  ExifValue<std::string> ExifSoftware;
  ExifValue<std::string> ExifArtist;
  ExifValue<std::string> ExifDateTime;
  ExifValues<double, 2> ExifWhitePoint;
  // Three pairs of x and y, for red, green and blue in turn, so the x of green is at index 2.
  ExifValues<double, 6> ExifPrimaryChromaticities;
  ExifValues<double, 3> ExifYCbCrCoefficients;
  ExifValue<int> ExifYCbCrPositioning;
  // Pairs of black and white, one pair for each of three components: the white of the second is at
  // index 3.
  ExifValues<double, 6> ExifReferenceBlackWhite;
  ExifValue<std::string> ExifCopyright;
  ExifValue<double> ExifExposureTime;
  ExifValue<double> ExifFNumber;
  ExifValue<int> ExifExposureProgram;
  // A longer list in a file loses what follows its second number, and an empty list leaves the
  // field absent.
  ExifValues<int, 2> ExifISOSpeedRatings;
  ExifValue<std::string> ExifVersion;
  ExifValue<std::string> ExifDateTimeOriginal;
  ExifValue<std::string> ExifDateTimeDigitized;
  ExifValue<double> ExifCompressedBitsPerPixel;
  // In APEX units, not seconds: a value of 7 means 1/128 second, and negative values are exposures
  // longer than one second.
  ExifValue<double> ExifShutterSpeedValue;
  ExifValue<double> ExifApertureValue;
  ExifValue<double> ExifBrightnessValue;
  ExifValue<double> ExifExposureBiasValue;
  ExifValue<double> ExifMaxApertureValue;
  ExifValue<double> ExifSubjectDistance;
  ExifValue<int> ExifMeteringMode;
  ExifValue<int> ExifLightSource;
  // A set of bits, of which the lowest says that the flash fired. An assigned 0 is therefore a
  // real answer and is present, unlike the 0 of an absent field.
  ExifValue<int> ExifFlash;
  ExifValue<double> ExifFocalLength;
  ExifValue<std::string> ExifSubsecTime;
  ExifValue<std::string> ExifSubsecTimeOriginal;
  ExifValue<std::string> ExifSubsecTimeDigitized;
  ExifValue<std::string> ExifFlashPixVersion;
  ExifValue<int> ExifColorSpace;
  ExifValue<int> ExifPixelXDimension;
  ExifValue<int> ExifPixelYDimension;
  ExifValue<std::string> ExifRelatedSoundFile;
  ExifValue<double> ExifFocalPlaneXResolution;
  ExifValue<double> ExifFocalPlaneYResolution;
  ExifValue<int> ExifFocalPlaneResolutionUnit;
  ExifValue<double> ExifExposureIndex;
  ExifValue<int> ExifSensingMethod;
  ExifValue<int> ExifFileSource;
  ExifValue<int> ExifSceneType;
  ExifValue<std::string> ExifUserComment;
  std::string ExifUserCommentCode;  // The eight bytes that name its character set.
  // Holds tags of its own and is no ExifValue, so it has no Present() of that kind.
  TKvTagsHandler ExifMakerNote;
  ExifValue<WideString> ExifXPTitle;
  ExifValue<WideString> ExifXPComment;
  ExifValue<WideString> ExifXPAuthor;
  ExifValue<WideString> ExifXPKeywords;
  ExifValue<WideString> ExifXPSubject;
  // From here on 0 is a meaningful setting for most of the tags, so an absent one reads -1 to stay
  // distinct.
  ExifValue<int> ExifExposureMode{-1};
  ExifValue<int> ExifWhiteBalance{-1};
  ExifValue<double> ExifDigitalZoomRatio{-1};
  ExifValue<int> ExifFocalLengthIn35mmFilm{-1};
  ExifValue<int> ExifSceneCaptureType{-1};
  ExifValue<int> ExifGainControl{-1};
  ExifValue<int> ExifContrast{-1};
  ExifValue<int> ExifSaturation{-1};
  ExifValue<int> ExifSharpness{-1};
  ExifValue<int> ExifSubjectDistanceRange{-1};
  ExifValue<std::string> ExifImageUniqueID;
};

// A triple holds degrees or hours, minutes and seconds.
struct GpsFields {
  ExifValue<std::string> GpsVersionID;
  ExifValue<std::string> GpsLatitudeRef;
  // The numbers carry no sign; the hemisphere is in the reference beside them. 51, 30 and 36 make
  // 51 + 30/60 + 36/3600 = 51.51 degrees, which counts as negative when the reference is S.
  ExifValues<double, 3> GpsLatitude;
  ExifValue<std::string> GpsLongitudeRef;
  ExifValues<double, 3> GpsLongitude;
  ExifValue<std::string> GpsAltitudeRef;
  ExifValue<double> GpsAltitude;
  // Midnight is three zeros and still present, because presence comes from the count and not from
  // the values.
  ExifValues<double, 3> GpsTimeStamp;
  ExifValue<std::string> GpsSatellites;
  ExifValue<std::string> GpsStatus;
  ExifValue<std::string> GpsMeasureMode;
  ExifValue<double> GpsDOP;
  ExifValue<std::string> GpsSpeedRef;
  ExifValue<double> GpsSpeed;
  ExifValue<std::string> GpsTrackRef;
  ExifValue<double> GpsTrack;
  ExifValue<std::string> GpsImgDirectionRef;
  ExifValue<double> GpsImgDirection;
  ExifValue<std::string> GpsMapDatum;
  ExifValue<std::string> GpsDestLatitudeRef;
  ExifValues<double, 3> GpsDestLatitude;
  ExifValue<std::string> GpsDestLongitudeRef;
  ExifValues<double, 3> GpsDestLongitude;
  ExifValue<std::string> GpsDestBearingRef;
  ExifValue<double> GpsDestBearing;
  ExifValue<std::string> GpsDestDistanceRef;
  ExifValue<double> GpsDestDistance;
  ExifValue<std::string> GpsDateStamp;
};

}  // namespace kovra
