// What the tags of one directory say about how its pixels are stored.
#pragma once

#include "codecs/raster/fax/fax.h"
#include "codecs/raster/tiff/directory.h"
#include "model/params.h"

namespace kovra::tiff {

// A segment is a strip or a tile.
struct SegmentTable {
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> byteCounts;
};

// ReferenceBlackWhite when the tag is absent: samples that use every code.
inline constexpr std::array<double, 6> kFullCodingRange = {0, 255, 128, 255, 128, 255};

struct TTIFFVars {
  bool IsTiled() const { return TileWidth > 0 || TileLength > 0; }
  bool IsPlanar() const { return PlanarConfig == kPlanarSeparate && SamplesPerPixel > 1; }
  bool IsGray() const { return Photometric <= PhotometricCode::kBlackIsZero; }
  bool IsBilevel() const { return SamplesPerPixel == 1 && BitsPerSample == 1; }
  bool Has(PhotometricCode photometric, int samples, int bits) const {
    return Photometric == photometric && SamplesPerPixel == samples && BitsPerSample == bits;
  }

  // Groups of two luma samples and one pair of chroma samples.
  bool HasChromaPairs() const;

  // The JPEG decoder turns the samples into blue, green and red itself.
  bool JpegGivesColors() const;

  // Of one segment, and so of one plane.
  int SegmentSamples() const { return IsPlanar() ? 1 : SamplesPerPixel; }
  int BitsPerPixel() const { return HasChromaPairs() ? 16 : SegmentSamples() * BitsPerSample; }
  int64_t RowBytes(int width) const;

  ByteOrder Order = ByteOrder::kLittle;
  int64_t Base = 0;
  int Width = 0;
  int Height = 0;
  int SamplesPerPixel = 1;
  int BitsPerSample = 1;
  bool MixedDepths = false;
  bool UnsignedSamples = true;
  PhotometricCode Photometric = PhotometricCode::kRgb;
  CompressionCode Compression = CompressionCode::kNone;
  TiffCompressionKind CompressionKind = TiffCompressionKind::kNone;
  int PlanarConfig = kPlanarChunky;
  int Predictor = kPredictorNone;  // Stays so under the compressions that have none.
  FillOrder BitOrder = FillOrder::kHighBitFirst;
  uint32_t T4Options = 0;
  int AlphaKind = 0;
  Size YCbCrSubSampling;
  // The codes of black and white for Y, then for Cb and Cr the codes of their centre and top.
  std::array<double, 6> ReferenceBlackWhite = kFullCodingRange;
  bool TwelveBitGray = false;  // One scanner program keeps 12-bit levels in 16-bit samples.
  std::vector<TRGBPixel> Palette;

  int RowsPerStrip = 0;
  int TileWidth = 0;
  int TileLength = 0;
  SegmentTable Segments;

  Bytes JPEGTables;
  int JPEGProc = 0;
  uint32_t JPEGInterchangeFormat = 0;
  uint32_t JPEGInterchangeFormatLength = 0;
};

TTIFFVars ReadImageVars(const Directory& directory);

// The way that a fax compression codes its rows.
FaxCoding FaxCodingOf(TiffCompressionKind compression);

}  // namespace kovra::tiff
