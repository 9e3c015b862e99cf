/*
 * Decides how a bitmap is stored in a TIFF file and delivers its rows in that form. The
 * constructor settles this in a fixed order: the pixels to read from, the compression, the
 * samples, and then the report back to the parameters. Each step uses the results of the one
 * before. Row then turns one line of the chosen pixels into samples, passing it on untouched where
 * it can and otherwise building it in a buffer that the next call overwrites.
 */
#include "codecs/raster/tiff/stored_image.h"

#include "model/bit_rows.h"
#include "model/size_gate.h"

namespace kovra::tiff {
namespace {

using enum PhotometricCode;
using Kind = TiffCompressionKind;

// Both Group 3 kinds share one code, as do Zip and Deflate, so the exact kind has to be kept
// beside it. A kind not listed counts as uncompressed.
CompressionCode CodeOf(Kind kind) {
  switch (kind) {
    case Kind::kHuffman: return CompressionCode::kHuffman;
    case Kind::kGroup3:
    case Kind::kGroup3TwoDimensional: return CompressionCode::kGroup3;
    case Kind::kGroup4: return CompressionCode::kGroup4;
    case Kind::kLzw: return CompressionCode::kLzw;
    case Kind::kOldJpeg: return CompressionCode::kOldJpeg;
    case Kind::kJpeg: return CompressionCode::kJpeg;
    case Kind::kPackBits: return CompressionCode::kPackBits;
    case Kind::kZip:
    case Kind::kDeflate: return CompressionCode::kZip;
    default: return CompressionCode::kNone;
  }
}

bool AsksForBilevel(const TIOParamsVals& params) {
  return params.SamplesPerPixel == 1 && params.BitsPerSample == 1;
}

// One bit is left out because AsksForBilevel covers it.
bool AsksForOneSample(const TIOParamsVals& params) {
  const int bits = params.BitsPerSample;
  return params.SamplesPerPixel == 1 && ((bits >= 2 && bits <= 8) || bits == 16);
}

}  // namespace

TTIFFLZWEncodeProc LzwEncoderOf(const TIOParamsVals& params) {
  return params.TiffLzwEncoder != nullptr ? params.TiffLzwEncoder : TIFFLZWEncodeHook;
}

StoredImage::StoredImage(const TKvBitmap& bitmap, TIOParamsVals& params)
    : pixels_(&bitmap), alpha_(bitmap.AlphaChannel()) {
  Require(!bitmap.IsEmpty(), "There is no image to write");
  ChoosePixels(bitmap, params);
  ChooseCompression(params);
  ChooseSamples(params);
  // Reports before alpha is counted, so the parameters say 3 samples for an RGB image that is
  // stored with 4.
  Report(params);

  const bool plainRgb = photometric == kRgb && bits == 8;
  hasAlpha =
      plainRgb && alpha_ != nullptr && !alpha_->Full &&
      (compression == Kind::kNone || compression == Kind::kLzw || compression == Kind::kPackBits);
  if (hasAlpha) ++samples;
  // The predictor requires that there is no alpha channel at all, so hasAlpha and hasPredictor are
  // never both set.
  hasPredictor = plainRgb && alpha_ == nullptr && compression == Kind::kLzw;
  // Comes after alpha is added, so the buffer has room for it: 10 pixels of four 8-bit samples
  // need 40 bytes.
  row_.resize(BufferLength(CalcRowLen(bitmap.GetWidth(), bits * samples, 8)));
}

// May point pixels_ at a converted copy held in this object, which is why the class cannot be
// copied.
void StoredImage::ChoosePixels(const TKvBitmap& bitmap, TIOParamsVals& params) {
  if (AsksForBilevel(params)) {
    pixels_ = &*bilevel_.emplace(bitmap);
    return;
  }
  const CompressionCode asked = CodeOf(params.TiffCompression);
  // A request for gray or palette samples wins over fax and JPEG, which cannot store them as
  // asked, so the compression is given up.
  if (AsksForOneSample(params) && (IsFax(asked) || IsJpeg(asked))) {
    params.TiffCompression = Kind::kNone;
  }
  constexpr PixelFormatSet kStoredAsTheyAre = {kv8p, kv8g, kv16g, kvCMYK, kvRGB48};
  // Looks the compression up again since it may just have changed. JPEG gets 24-bit colour, as
  // does a format that is not in the list.
  if (IsJpeg(CodeOf(params.TiffCompression)) ||
      !kStoredAsTheyAre.Contains(bitmap.GetPixelFormat())) {
    pixels_ = &*colors_.emplace(bitmap, kv24RGB);
  }
}

void StoredImage::ChooseCompression(const TIOParamsVals& params) {
  const CompressionCode code = CodeOf(params.TiffCompression);
  // Fax needs bilevel pixels and JPEG refuses them, while LZW depends on an encoder being present.
  // If the choice is unusable, the members keep their default of no compression.
  const bool usable = code == CompressionCode::kLzw ? LzwEncoderOf(params) != nullptr
                      : bilevel_                    ? !IsJpeg(code)
                                                    : !IsFax(code);
  if (!usable || code == CompressionCode::kNone) return;
  compression = params.TiffCompression;
  compressionCode = code;
}

void StoredImage::Use(PhotometricCode code, int sampleCount, int bitsPerSample) {
  photometric = code;
  samples = sampleCount;
  bits = bitsPerSample;
}

void StoredImage::ChooseSamples(const TIOParamsVals& params) {
  switch (pixels_->GetPixelFormat()) {
    // Only the tag differs between the two: Row hands out the same bits in both cases.
    case kv1g: return Use(IsFax(compressionCode) ? kWhiteIsZero : kBlackIsZero, 1, 1);
    case kv8p: return Use(kPalette, 1, 8);
    case kv8g: return Use(kBlackIsZero, 1, 8);
    case kv16g: return Use(kBlackIsZero, 1, 16);
    case kvCMYK: return Use(kSeparated, 4, 8);
    case kvRGB48: return Use(kRgb, 3, 16);
    default: return ChooseColorSamples(params);
  }
}

// A way through that never calls Use keeps the defaults, three 8-bit RGB samples.
void StoredImage::ChooseColorSamples(const TIOParamsVals& params) {
  if (IsJpeg(compressionCode)) {
    const JpegColorSpaceKind space = params.TiffJpegColorSpace;
    if (space == JpegColorSpaceKind::kGray) return Use(kBlackIsZero, 1, 8);
    // Readers take all colours in the old style for YCbCr, whatever the tags say.
    if (space == JpegColorSpaceKind::kYCbCr || compression == Kind::kOldJpeg) {
      return Use(kYCbCr, 3, 8);
    }
    if (space == JpegColorSpaceKind::kCmyk) Use(kSeparated, 4, 8);
  } else if (AsksForOneSample(params)) {
    // The quantizer makes at most 256 colours, so a request for 16 bits becomes 8-bit indexes
    // unless the result is gray, which can be widened to 16.
    const int indexBits = std::min(params.BitsPerSample, 8);
    // Once created, the quantizer also steers Palette and Row, which test for its presence.
    if (quantizer_.emplace(*pixels_, 1 << indexBits).GrayScale()) {
      Use(kBlackIsZero, 1, params.BitsPerSample);
    } else {
      Use(kPalette, 1, indexBits);
    }
  } else if (params.BitsPerSample <= 8) {
    if (params.TiffPhotometric == TiffPhotometricKind::kSeparated) Use(kSeparated, 4, 8);
    if (params.TiffPhotometric == TiffPhotometricKind::kCieLab) Use(kCieLab, 3, 8);
  }
}

void StoredImage::Report(TIOParamsVals& params) const {
  // JPEG's own colour space says nothing about what the next save should store.
  if (IsJpeg(compressionCode)) return;
  params.BitsPerSample = bits;
  params.SamplesPerPixel = samples;
  // Lab is mapped by name. The other codes are cast, so both enums must give them the same
  // numbers.
  params.TiffPhotometric = photometric == kCieLab ? TiffPhotometricKind::kCieLab
                                                  : static_cast<TiffPhotometricKind>(photometric);
}

std::span<const TRGBPixel> StoredImage::Palette() const {
  return quantizer_ ? quantizer_->Palette() : pixels_->Palette();
}

// Returns a view of one of the two member buffers, depending on the depth.
ConstByteSpan StoredImage::IndexRow(std::span<const TRGBPixel> colors) {
  indexes_.resize(colors.size());
  quantizer_->IndexRow(indexes_, colors);
  if (bits == 8) return indexes_;
  if (bits < 8) {
    PackSamples(row_, indexes_, bits);
  } else {
    // Writing the byte twice multiplies it by 257, so 255 becomes 65535. As both halves are equal,
    // byte order does not matter.
    for (size_t x = 0; x < indexes_.size(); ++x) row_[2 * x] = row_[2 * x + 1] = indexes_[x];
  }
  return row_;
}

void StoredImage::MakeRgbRow(ConstByteSpan colors, int y) {
  uint8_t* out = row_.data();
  if (hasAlpha) {
    const uint8_t* alpha = alpha_->GetScanline(y);
    for (const TRGBPixel color : SpanOf<TRGBPixel>(colors)) {
      for (const uint8_t sample : {color.Red, color.Green, color.Blue, *alpha++}) *out++ = sample;
    }
  } else if (hasPredictor) {
    // Black as the first neighbour lets the first pixel through whole, and starting afresh makes
    // each row independent. Differences wrap: 10 after 250 is stored as 16, and 250 + 16 gives 10
    // again in a byte.
    TRGBPixel left = kBlack;
    for (const TRGBPixel color : SpanOf<TRGBPixel>(colors)) {
      *out++ = static_cast<uint8_t>(color.Red - left.Red);
      *out++ = static_cast<uint8_t>(color.Green - left.Green);
      *out++ = static_cast<uint8_t>(color.Blue - left.Blue);
      left = color;
    }
  } else {
    CopySwapRedBlue(row_, colors);
  }
}

ConstByteSpan StoredImage::Row(int y) {
  // Cut to the used length, so padding at the end of a bitmap row does not reach the file.
  const ConstByteSpan source = pixels_->Row(y).first(pixels_->UsedRowLen());
  const int width = pixels_->GetWidth();
  const TKvPixelFormat format = pixels_->GetPixelFormat();
  if (format == kvCMYK) {
    // Copied although the layout fits, because the inversion below must not touch the bitmap.
    CopyBytes(row_, source);
  } else if (format != kv24RGB) {
    // Bilevel, indexed, gray and 48-bit rows go out as a view of the pixels, without using row_.
    return source;
  } else if (quantizer_) {
    return IndexRow(SpanOf<TRGBPixel>(source));
  } else if (photometric == kRgb) {
    MakeRgbRow(source, y);
  } else {
    // Only Lab and inks get here. YCbCr is chosen for JPEG alone, whose writer takes the pixels
    // directly and does not call Row.
    ColorConvertHook(source, iclBGR, row_, photometric == kCieLab ? iclCIELab : iclCMYK, width,
                     nullptr);
  }
  // Serves both sources of inks, those copied from a CMYK bitmap and those just converted from
  // RGB.
  if (photometric == kSeparated) InvertBytes(row_);
  return row_;
}

}  // namespace kovra::tiff
