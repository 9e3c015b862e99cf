/*
 * Turns the tags of one directory into the plain values that the decoders work from, with defaults
 * for absent tags and clamped sizes. ReadImageVars fills the record in a fixed order: size first,
 * then coding, samples and segments, because the guess at a fax's photometric needs the
 * compression and the strip height needs the image height. The member functions then derive row
 * layout and JPEG colour handling from the finished record.
 */
#include "codecs/raster/tiff/image_vars.h"

#include <climits>

namespace kovra::tiff {
namespace {

// A value too large for an int stays too large for any image.
int ReadNumber(const Directory& directory, Tag tag, int absent) {
  return static_cast<int>(std::min<uint32_t>(directory.Integer(tag, absent), INT_MAX));
}

uint16_t ReadShort(const Directory& directory, Tag tag, int absent) {
  // Clamping comes before the cast: 65537 becomes 65535, where a plain cast would turn it into a
  // plausible 1.
  return static_cast<uint16_t>(std::min(ReadNumber(directory, tag, absent), int{UINT16_MAX}));
}

TiffCompressionKind KindOf(CompressionCode code, uint32_t t4Options) {
  using Kind = TiffCompressionKind;
  switch (code) {
    case CompressionCode::kNone: return Kind::kNone;
    case CompressionCode::kHuffman: return Kind::kHuffman;
    case CompressionCode::kGroup3:
      return (t4Options & kT4TwoDimensional) != 0 ? Kind::kGroup3TwoDimensional : Kind::kGroup3;
    case CompressionCode::kGroup4: return Kind::kGroup4;
    case CompressionCode::kLzw: return Kind::kLzw;
    case CompressionCode::kOldJpeg: return Kind::kOldJpeg;
    case CompressionCode::kJpeg: return Kind::kJpeg;
    case CompressionCode::kDeflate: return Kind::kDeflate;
    case CompressionCode::kPackBits: return Kind::kPackBits;
    case CompressionCode::kZip: return Kind::kZip;
  }
  // The code comes straight from the file and may match no enumerator, so the switch can end
  // without a return.
  return Kind::kOther;
}

// The values should have 16 bits, but some writers store 8.
std::vector<TRGBPixel> ReadPalette(const Directory& directory, int bits) {
  if (bits > 16) return {};
  const size_t count = size_t{1} << bits;
  const std::vector<uint32_t> values = directory.Integers(kTagColorMap);
  if (values.size() < 3 * count) return {};
  // One shift serves the whole map: a largest value of 65280 makes each level drop 8 bits, so that
  // one gives 255, while a map that peaks at 200 is taken as it is. The size check above ensures
  // that there is a maximum to find.
  const int shift = std::ranges::max(values) > UINT8_MAX ? 8 : 0;
  const auto level = [&](size_t index) { return static_cast<uint8_t>(values[index] >> shift); };
  std::vector<TRGBPixel> palette(count);
  for (size_t i = 0; i < count; ++i) {
    // The map holds the reds, then the greens, then the blues, so at 4 bits colour 5 comes from
    // values 5, 21 and 37.
    palette[i] = MakeRGBPixel(level(i), level(count + i), level(2 * count + i));
  }
  return palette;
}

void ReadCoding(const Directory& directory, TTIFFVars& vars) {
  using enum CompressionCode;
  vars.Compression = CompressionCode{ReadShort(directory, kTagCompression, 1)};
  vars.T4Options = directory.Integer(kTagT4Options);
  vars.CompressionKind = KindOf(vars.Compression, vars.T4Options);
  if (vars.Compression == kLzw || vars.Compression == kDeflate || vars.Compression == kZip) {
    vars.Predictor = std::max(ReadNumber(directory, kTagPredictor, 0), kPredictorNone);
  }
  if (directory.Integer(kTagFillOrder) == static_cast<int>(FillOrder::kLowBitFirst)) {
    vars.BitOrder = FillOrder::kLowBitFirst;
  }

  const ConstByteSpan tables = directory.Data(kTagJpegTables);
  vars.JPEGTables.assign(tables.begin(), tables.end());
  vars.JPEGProc = ReadNumber(directory, kTagJpegProc, 0);
  vars.JPEGInterchangeFormat = directory.Integer(kTagJpegInterchangeFormat);
  vars.JPEGInterchangeFormatLength = directory.Integer(kTagJpegInterchangeFormatLength);
}

void ReadSamples(const Directory& directory, TTIFFVars& vars) {
  constexpr uint32_t kUnsignedFormat = 1;
  constexpr uint32_t kUndefinedFormat = 4;
  vars.SamplesPerPixel = ReadShort(directory, kTagSamplesPerPixel, 1);
  vars.BitsPerSample = ReadShort(directory, kTagBitsPerSample, 1);
  const std::vector<uint32_t> depths = directory.Integers(kTagBitsPerSample);
  // Looks for two neighbours that differ: 8, 8, 8 has none, 5, 6, 5 does, and an empty list counts
  // as uniform.
  vars.MixedDepths = std::ranges::adjacent_find(depths, std::not_equal_to()) != depths.end();
  const uint32_t format = directory.Integer(kTagSampleFormat);
  vars.UnsignedSamples = format <= kUnsignedFormat || format == kUndefinedFormat;
  vars.PlanarConfig = ReadShort(directory, kTagPlanarConfig, kPlanarChunky);
  vars.AlphaKind = ReadNumber(directory, kTagExtraSamples, 0);

  const int rgb = static_cast<int>(PhotometricCode::kRgb);
  vars.Photometric = PhotometricCode{ReadShort(directory, kTagPhotometric, rgb)};
  // Fax programs often leave the interpretation out.
  if (vars.Has(PhotometricCode::kRgb, 1, 1) && vars.Compression <= CompressionCode::kGroup4) {
    // One sample of one bit cannot be RGB, so the condition catches the default given above to an
    // absent tag.
    vars.Photometric = PhotometricCode::kWhiteIsZero;
  }
  const auto factor = [&](uint32_t index) {
    const auto value = static_cast<uint16_t>(directory.IntegerAt(kTagYCbCrSubSampling, index));
    return value != 0 ? value : 2;
  };
  vars.YCbCrSubSampling = {factor(0), factor(1)};
  const Entry* range = directory.Find(kTagReferenceBlackWhite);
  // Another count leaves the full range in place, so the defaults are never mixed with part of a
  // table.
  if (range != nullptr && range->count == vars.ReferenceBlackWhite.size()) {
    for (uint32_t i = 0; i < range->count; ++i) {
      vars.ReferenceBlackWhite[i] = directory.Real(kTagReferenceBlackWhite, i);
    }
  }
  vars.TwelveBitGray = directory.Text(kTagSoftware).starts_with("Look@Molli v1.1");
  vars.Palette = ReadPalette(directory, vars.BitsPerSample);
}

void ReadSegments(const Directory& directory, TTIFFVars& vars) {
  const int rows = ReadNumber(directory, kTagRowsPerStrip, 0);
  // 4294967295, the usual way to say one strip, is clamped to INT_MAX by ReadNumber and to the
  // height here; an absent or zero tag also gives the height.
  vars.RowsPerStrip = rows > 0 ? std::min(rows, vars.Height) : vars.Height;
  vars.TileWidth = ReadNumber(directory, kTagTileWidth, 0);
  vars.TileLength = ReadNumber(directory, kTagTileLength, 0);
  // Some writers list their tiles under the tags of strips.
  const bool tileTags = vars.IsTiled() && directory.Find(kTagTileOffsets) != nullptr;
  // Offsets and byte counts follow the same choice, so that both lists describe the same segments.
  vars.Segments = {directory.Integers(tileTags ? kTagTileOffsets : kTagStripOffsets),
                   directory.Integers(tileTags ? kTagTileByteCounts : kTagStripByteCounts)};
}

}  // namespace

bool TTIFFVars::HasChromaPairs() const {
  return Has(PhotometricCode::kYCbCr, 3, 8) && YCbCrSubSampling == Size{2, 1} &&
         !IsJpeg(Compression);
}

bool TTIFFVars::JpegGivesColors() const {
  if (!IsJpeg(Compression) || SegmentSamples() != 3) return false;
  return Photometric == PhotometricCode::kYCbCr ||
         (Photometric == PhotometricCode::kRgb && JPEGTables.empty());
}

int64_t TTIFFVars::RowBytes(int width) const {
  // A group takes 32 bits for two pixels, and a row ends on a whole group: 5 pixels need 3 groups,
  // 12 bytes and not 10.
  return CalcRowLen(width, BitsPerPixel(), HasChromaPairs() ? 32 : 8);
}

TTIFFVars ReadImageVars(const Directory& directory) {
  TTIFFVars vars;
  vars.Order = directory.Order();
  vars.Base = directory.Base();
  vars.Width = ReadNumber(directory, kTagImageWidth, 0);
  vars.Height = ReadNumber(directory, kTagImageLength, 0);
  ReadCoding(directory, vars);
  ReadSamples(directory, vars);
  ReadSegments(directory, vars);
  return vars;
}

FaxCoding FaxCodingOf(TiffCompressionKind compression) {
  switch (compression) {
    case TiffCompressionKind::kHuffman: return FaxCoding::kModifiedHuffman;
    case TiffCompressionKind::kGroup3: return FaxCoding::kGroup3;
    case TiffCompressionKind::kGroup3TwoDimensional: return FaxCoding::kGroup3TwoDimensional;
    // Covers kGroup4 but also the kinds that are no fax, so callers must have checked for a fax
    // first.
    default: return FaxCoding::kGroup4;
  }
}

}  // namespace kovra::tiff
