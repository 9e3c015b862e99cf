// The blocks of the parameter record that belong to one file format each, with their defaults.
#pragma once

#include <array>
#include <string>

#include "model/lzw_hooks.h"
#include "model/metadata/dicom_tags.h"
#include "model/metadata/marker_list.h"
#include "platform/color.h"
#include "platform/date_time.h"

namespace kovra {

using StringList = std::vector<std::string>;

// TIFF files with JPEG data use this enumeration too, through TiffJpegColorSpace, so a change to
// its values reaches both formats.
enum class JpegColorSpaceKind : uint8_t { kRgb, kGray, kYCbCr, kCmyk, kYCbCrK };
enum class JpegDctKind : uint8_t { kAccurate, kFast, kFloat };
// The enumerators are not denominators: kQuarter has the value 3 and kEighth the value 4.
// JpegScaleUsed counts the other way, with 4 for a quarter and 8 for an eighth.
enum class JpegScaleKind : uint8_t { kAutomatic, kFull, kHalf, kQuarter, kEighth };

struct JpegFields {
  JpegColorSpaceKind JpegColorSpace = JpegColorSpaceKind::kYCbCr;
  int JpegQuality = 80;  // 1 to 100
  JpegDctKind JpegDctMethod = JpegDctKind::kAccurate;
  bool JpegOptimalHuffman = false;
  int JpegSmoothing = 0;  // 0 to 100
  bool JpegProgressive = false;
  JpegScaleKind JpegScale = JpegScaleKind::kFull;
  TKvMarkerList JpegMarkers;
  // Kept apart from JpegScale because kAutomatic names no denominator of its own.
  int JpegScaleUsed = 1;  // The denominator.
  int JpegOriginalWidth = 0;
  int JpegOriginalHeight = 0;
  bool JpegAdjustOrientation = false;
  bool JpegUseExifThumbnail = false;
};

// These are positions in the list and not the values of the file's compression tag, so a plain
// cast between the two goes wrong: kNone is 0 here and 1 in a file, kDeflate is 10 here and 8 in a
// file.
enum class TiffCompressionKind : uint8_t {
  kNone,
  kHuffman,
  kGroup3,
  // TIFF has no compression value for this one: it shares 3 with kGroup3, and a bit of the T4
  // options tag tells them apart.
  kGroup3TwoDimensional,
  kGroup4,
  kLzw,
  kOldJpeg,
  kJpeg,
  kPackBits,
  kZip,      // Deflate under tag value 32946.
  kDeflate,  // Deflate under tag value 8.
  kOther,
};

// The first seven agree with the values of the TIFF tag, 0 to 6. kCieLab does not: it is 7 here
// and 8 in a file.
enum class TiffPhotometricKind : uint8_t {
  kWhiteIsZero,
  kBlackIsZero,
  kRgb,
  kPalette,
  kTransparencyMask,
  kSeparated,
  kYCbCr,
  kCieLab,
};

struct TiffFields {
  TiffCompressionKind TiffCompression = TiffCompressionKind::kNone;
  int TiffImageIndex = 0;
  // Indexes count from 0, so -1 can never name a sub-image.
  int TiffSubIndex = -1;  // Among the sub-images of the page.
  TiffPhotometricKind TiffPhotometric = TiffPhotometricKind::kRgb;
  // As in the tag: 1 keeps the samples of a pixel together, 2 stores a plane for each.
  int TiffPlanarConfig = 1;
  int TiffXPos = 0;
  int TiffYPos = 0;
  std::string TiffDocumentName;
  std::string TiffImageDescription;
  std::string TiffPageName;
  int TiffPageNumber = -1;
  int TiffPageCount = -1;
  // As in the tag: 1 means that the first row is the top and the first column the left side.
  int TiffOrientation = 1;
  // Copied when the record is built. Setting the hook later does not change this field in records
  // that already exist.
  TTIFFLZWDecodeFunc TiffLzwDecoder = TIFFLZWDecodeHook;  // Null stands for the hook.
  TTIFFLZWEncodeProc TiffLzwEncoder = TIFFLZWEncodeHook;
  bool TiffAdjustOrientation = false;
  int TiffJpegQuality = 80;
  JpegColorSpaceKind TiffJpegColorSpace = JpegColorSpaceKind::kYCbCr;
  int TiffZipCompression = 1;  // 0 is the fastest, 2 the smallest.
  int TiffImageCount = 0;
  // As in the tag: with 1 the leftmost pixel sits in the highest bit of a byte.
  int TiffFillOrder = 1;
  bool TiffLittleEndian = true;
};

// Files may hold the values 4 to 7 too.
enum class GifDisposal : uint8_t { kUnspecified, kKeep, kRestoreBackground, kRestorePrevious };

struct GifFields {
  // Delay, transparency, disposal and comments are stored in extension blocks that came with 89a;
  // GIF87a does not define them.
  std::string GifVersion = "GIF89a";
  int GifImageIndex = 0;
  int GifXPos = 0;
  int GifYPos = 0;
  // A tenth of a second is 10 here but 100 in AviFrameDelay.
  int GifDelayTime = 0;  // Hundredths of a second.
  bool GifTransparent = false;
  TRGBPixel GifTransparentColor = kBlack;
  bool GifInterlaced = false;
  int GifWinWidth = 0;  // The logical screen.
  int GifWinHeight = 0;
  TRGBPixel GifBackground = kBlack;
  int GifRatio = 0;
  StringList GifComments;
  // The enumerators equal the disposal codes of the file, 0 to 3, so their order must stay.
  GifDisposal GifAction = GifDisposal::kRestoreBackground;
  TGIFLZWDecodeProc GifLzwDecoder = GIFLZWDecodeHook;  // Null stands for the hook.
  TGIFLZWEncodeProc GifLzwEncoder = GIFLZWEncodeHook;
  int GifImageCount = 0;
};

enum class J2000ColorSpaceKind : uint8_t { kGray, kRgb, kYCbCr };
enum class J2000ProgressionKind : uint8_t { kLayerFirst, kResolutionFirst };

struct Jpeg2000Fields {
  J2000ColorSpaceKind J2000ColorSpace = J2000ColorSpaceKind::kRgb;
  double J2000Rate = 1;
  J2000ProgressionKind J2000ProgressionOrder = J2000ProgressionKind::kLayerFirst;
};

struct PcxFields {
  int PcxVersion = 5;
  bool PcxCompressed = true;
  // DCX is a container of several PCX images, which is why its index is kept with the PCX fields.
  int DcxImageIndex = 0;
};

// The last three have headers of 40, 12 and 64 bytes.
enum class BmpVersionKind : uint8_t { kOtherWindows, kWindows3, kOs2V1, kOs2V2 };
enum class BmpCompressionKind : uint8_t { kNone, kRunLength };

struct BmpFields {
  BmpVersionKind BmpVersion = BmpVersionKind::kWindows3;
  BmpCompressionKind BmpCompression = BmpCompressionKind::kNone;
  bool BmpHandleAlpha = false;  // The fourth byte of a 32-bit pixel is its alpha value.
};

struct IconFields {
  // When all 16 entries are in use no entry without a width ends the list, so a loop over it must
  // stop at this count too.
  static constexpr size_t kMaxIcoImages = 16;

  int IcoImageIndex = 0;
  TRGBPixel IcoBackground = kWhite;
  std::array<Size, kMaxIcoImages> IcoSizes{Size{64, 64}};  // Up to the first without a width.
  // The braces set entry 0 only; the other 15 are 0, not 8. Whoever adds a second size has to set
  // its depth as well.
  std::array<int, kMaxIcoImages> IcoBitCount{8};
  int CurImageIndex = 0;
  int CurXHotSpot = 0;
  int CurYHotSpot = 0;
  TRGBPixel CurBackground = kWhite;
};

// Any other value leaves the choice to the encoder.
enum class PngFilterKind : uint8_t { kNone, kSub, kPaeth };

struct PngFields {
  bool PngInterlaced = false;
  TRGBPixel PngBackground = kBlack;
  PngFilterKind PngFilter = PngFilterKind::kNone;
  int PngCompression = 5;  // 0 to 9
  // Keys and values are matched by index, so both lists have to grow and shrink together.
  StringList PngTextKeys;
  StringList PngTextValues;
};

struct DicomFields {
  TKvDICOMTags DicomTags;
};

struct TgaFields {
  int TgaXPos = 0;
  int TgaYPos = 0;
  bool TgaCompressed = true;
  std::string TgaImageId;
  std::string TgaAuthor;
  // Evaluated anew for each record, so default records built on different days are not equal.
  TDateTime TgaDate = Today();
  std::string TgaJobName;
  TRGBPixel TgaKeyColor = kBlack;
  double TgaAspectRatio = 1;
  double TgaGamma = 2.2;
  bool TgaGrayscale = false;
};

struct PxmFields {
  StringList PxmComments;
};

struct AviFields {
  int AviFrameCount = 0;
  // 40 gives 25 frames a second.
  int AviFrameDelay = 0;  // Milliseconds.
};

// The numbering differs from that of PdfCompressionKind: kGroup4 is 1 here and 2 there. Convert by
// name, not by cast.
enum class PsCompressionKind : uint8_t { kPackBits, kGroup4, kGroup3TwoDimensional, kJpeg };

struct PostScriptFields {
  // A point is 1/72 inch, so 595 by 842 comes to 210 by 297 mm, which is A4 upright.
  int PsPaperWidth = 595;  // Points.
  int PsPaperHeight = 842;
  PsCompressionKind PsCompression = PsCompressionKind::kGroup4;
  std::string PsTitle = "No Title";
};

enum class PdfCompressionKind : uint8_t {
  kNone,
  kRunLength,
  kGroup4,
  kGroup3TwoDimensional,
  kJpeg,
  kLzw,
};

struct PdfFields {
  int PdfPaperWidth = 595;  // Points.
  int PdfPaperHeight = 842;
  // Group 4 codes images of two levels only.
  PdfCompressionKind PdfCompression = PdfCompressionKind::kGroup4;
  std::string PdfTitle;
  std::string PdfAuthor;
  std::string PdfSubject;
  std::string PdfKeywords;
  std::string PdfCreator;
  std::string PdfProducer;
};

struct CameraRawFields {
  bool RawHalfSize = false;
  double RawGamma = 0.6;
  double RawBrightness = 1;
  double RawRedScale = 1;
  double RawBlueScale = 1;
  bool RawQuickInterpolate = true;
  bool RawAutoWB = false;
  bool RawCameraWB = false;
  bool RawFourColorRGB = false;
  std::string RawCamera;  // Make and model.
  bool RawUseExifThumbnail = false;
  bool RawAutoAdjustColors = false;  // Match the colours to the embedded thumbnail.
  std::string RawSpareText;
};

enum class RawPixelsLayout : uint8_t { kInterleaved, kPlanar };

struct RawPixelsFields {
  bool RawPixelsBGR = false;
  RawPixelsLayout RawPixelsPlanar = RawPixelsLayout::kInterleaved;
  // With 8 a row ends at the next whole byte. With 32, a row of ten 24-bit pixels grows from 30 to
  // 32 bytes.
  int RawPixelsRowAlign = 8;  // Bits.
  int RawPixelsHeaderSize = 0;
};

struct PsdFields {
  bool PsdLoadLayers = false;
  bool PsdReplaceLayers = true;
  bool PsdReserved = false;
};

}  // namespace kovra
