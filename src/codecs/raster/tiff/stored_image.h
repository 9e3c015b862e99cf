// A bitmap as the TIFF writer stores it: the choice of samples and compression, and their rows.
#pragma once

#include "codecs/raster/tiff/tags.h"
#include "model/params.h"
#include "model/quantizer.h"
#include "model/rgb_rows.h"
#include "proc/palette_conversion.h"

namespace kovra::tiff {

// Follows the parameters as far as the bitmap and the format allow, and changes them to match.
class StoredImage {
 public:
  StoredImage(const TKvBitmap& bitmap, TIOParamsVals& params);
  StoredImage(const StoredImage&) = delete;
  StoredImage& operator=(const StoredImage&) = delete;

  // In a pixel format that suits the samples.
  const TKvBitmap& Pixels() const { return *pixels_; }
  std::span<const TRGBPixel> Palette() const;

  // The samples of a row, before compression. They last until the next call.
  ConstByteSpan Row(int y);

  PhotometricCode photometric = PhotometricCode::kRgb;
  TiffCompressionKind compression = TiffCompressionKind::kNone;
  CompressionCode compressionCode = CompressionCode::kNone;
  int bits = 8;
  int samples = 3;
  bool hasAlpha = false;  // Among the samples.
  bool hasPredictor = false;

 private:
  void ChoosePixels(const TKvBitmap& bitmap, TIOParamsVals& params);
  void ChooseCompression(const TIOParamsVals& params);
  void ChooseSamples(const TIOParamsVals& params);
  void ChooseColorSamples(const TIOParamsVals& params);
  void Use(PhotometricCode code, int sampleCount, int bitsPerSample);
  void Report(TIOParamsVals& params) const;

  ConstByteSpan IndexRow(std::span<const TRGBPixel> colors);
  void MakeRgbRow(ConstByteSpan colors, int y);

  const TKvBitmap* pixels_;
  const TKvBitmap* alpha_;
  std::optional<BilevelImage> bilevel_;
  std::optional<BitmapAs> colors_;
  std::optional<TKvQuantizer> quantizer_;
  Bytes row_;
  Bytes indexes_;
};

// The parameters' encoder or else the global one; null when there is neither.
TTIFFLZWEncodeProc LzwEncoderOf(const TIOParamsVals& params);

}  // namespace kovra::tiff
