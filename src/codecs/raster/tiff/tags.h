// The numbers of the TIFF format: its header, field types, tags and the values that some take.
#pragma once

#include <cstdint>

namespace kovra::tiff {

// Gives the TIFF reader and writer one set of compile-time constants, with no state. The tags form
// a plain enum and convert to integers by themselves, while field types, compression and
// photometric codes are scoped and need a cast. The values stand in files as they are here, so
// changing one breaks the exchange with existing files.
inline constexpr int kVersion = 42;
inline constexpr int kHeaderSize = 8;
inline constexpr int kFirstLinkOffset = 4;
// A tag of 2 bytes, a type of 2, a count of 4 and the value field: 2 + 2 + 4 + 4 = 12.
inline constexpr int kEntrySize = 12;
// Data of up to 4 bytes stands in the entry itself, and longer data is replaced by its offset: two
// shorts fit, three do not.
inline constexpr int kValueFieldSize = 4;

// The values must run on from 1 without a gap, because SizeOf uses them as indexes; kDouble is 12.
enum class FieldType : uint16_t {
  kByte = 1,
  kAscii,
  kShort,
  kLong,
  kRational,
  kSignedByte,
  kUndefined,
  kSignedShort,
  kSignedLong,
  kSignedRational,
  kFloat,
  kDouble,
};

// 0 for a type that does not exist.
constexpr int SizeOf(FieldType type) {
  constexpr uint8_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  // A type that comes from a file can be any 16-bit number, so the bound is checked first: 13
  // gives 0 instead of a read past the table.
  return type <= FieldType::kDouble ? kSizes[static_cast<int>(type)] : 0;
}

enum Tag : uint16_t {
  kTagNewSubfileType = 254,
  kTagImageWidth = 256,
  kTagImageLength = 257,
  kTagBitsPerSample = 258,
  kTagCompression = 259,
  kTagPhotometric = 262,
  kTagFillOrder = 266,
  kTagDocumentName = 269,
  kTagImageDescription = 270,
  kTagStripOffsets = 273,
  kTagOrientation = 274,
  kTagSamplesPerPixel = 277,
  kTagRowsPerStrip = 278,
  kTagStripByteCounts = 279,
  kTagXResolution = 282,
  kTagYResolution = 283,
  kTagPlanarConfig = 284,
  kTagPageName = 285,
  kTagXPosition = 286,
  kTagYPosition = 287,
  kTagT4Options = 292,
  kTagT6Options = 293,
  kTagResolutionUnit = 296,
  kTagPageNumber = 297,
  kTagSoftware = 305,
  kTagPredictor = 317,
  kTagColorMap = 320,
  kTagTileWidth = 322,
  kTagTileLength = 323,
  kTagTileOffsets = 324,
  kTagTileByteCounts = 325,
  kTagCleanFaxData = 327,
  kTagSubIfds = 330,
  kTagExtraSamples = 338,
  kTagSampleFormat = 339,
  kTagJpegTables = 347,
  kTagJpegProc = 512,
  kTagJpegInterchangeFormat = 513,
  kTagJpegInterchangeFormatLength = 514,
  kTagYCbCrSubSampling = 530,
  kTagReferenceBlackWhite = 532,
  kTagXmp = 700,
  kTagAnnotations = 32932,
  kTagIptc = 33723,
  kTagExifIfd = 34665,
  kTagIccProfile = 34675,
  kTagGpsIfd = 34853,
  kTagTiffEpStandardId = 37398,
  kTagMakerNote = 37500,
  kTagUserComment = 37510,
  kTagDngVersion = 50706,
};

enum class CompressionCode : uint16_t {
  kNone = 1,
  kHuffman = 2,
  kGroup3 = 3,
  kGroup4 = 4,
  kLzw = 5,
  kOldJpeg = 6,
  kJpeg = 7,
  kDeflate = 8,
  kPackBits = 32773,
  kZip = 32946,
};

// Relies on the fax codes being neighbours: 2, 3 and 4 pass, 1 and 5 do not.
constexpr bool IsFax(CompressionCode code) {
  return code >= CompressionCode::kHuffman && code <= CompressionCode::kGroup4;
}

constexpr bool IsJpeg(CompressionCode code) {
  return code == CompressionCode::kOldJpeg || code == CompressionCode::kJpeg;
}

// Counts from 0 to 6 for kYCbCr; 7 is left out, so kCieLab has to state its value.
enum class PhotometricCode : uint16_t {
  kWhiteIsZero,
  kBlackIsZero,
  kRgb,
  kPalette,
  kTransparencyMask,
  kSeparated,
  kYCbCr,
  kCieLab = 8,
  kColorFilterArray = 32803,
  kLinearRaw = 34892,
};

inline constexpr int kPlanarChunky = 1;
inline constexpr int kPlanarSeparate = 2;
inline constexpr int kPredictorNone = 1;
inline constexpr int kPredictorHorizontal = 2;
inline constexpr int kUnitInch = 2;
inline constexpr int kUnitCentimetre = 3;
inline constexpr int kUnassociatedAlpha = 2;
inline constexpr int kJpegProcBaseline = 1;
// These two are bits to be combined, not values to choose from: options of 5 have both set.
inline constexpr uint32_t kT4TwoDimensional = 1;
inline constexpr uint32_t kT4FillBits = 4;

}  // namespace kovra::tiff
