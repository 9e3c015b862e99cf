// From the sensor's colours to red, green and blue, and from linear light to the bitmap's tones.
#include "codecs/lib/raw/develop.h"

namespace kovra::raw {
namespace {

constexpr int kBins = 0x10000 / kMagnitudesPerBin;

// The length of the colour vector of 8-bit white.
constexpr double kWhiteLength = 442;

std::span<SensorPixel> RowOf(SensorImage& image, Rect area, int y) {
  return image.Row(y).subspan(area.left, area.Width());
}

// Only kGreen receives the mean, rounded down: 100 and 103 give 101.
void MergeGreens(std::span<SensorPixel> row) {
  for (SensorPixel& pixel : row) pixel[kGreen] = (pixel[kGreen] + pixel[kSecondGreen]) / 2;
}

// Nothing when the sensor's colours are red, green and blue already.
std::optional<ColorMatrix> ConversionOf(const Camera& camera, const DevelopOptions& options) {
  // The first colour is copied to all three primaries, as the other coefficients are zero.
  constexpr ColorMatrix kFromGray = {{{1}, {1}, {1}}};
  // Each primary is the sum of two colours less the third: 100, 80 and 60 become 120, 40 and 80.
  constexpr ColorMatrix kFromComplements = {{{1, 1, -1}, {-1, 1, 1}, {1, -1, 1}}};
  if (camera.colors == 1) return kFromGray;
  if (!camera.matrix) return camera.complementary ? std::optional(kFromComplements) : std::nullopt;

  ColorMatrix matrix = *camera.matrix;
  // Scaling a whole row of the matrix scales that primary in the result. Green stays as the
  // reference, and the two fixed matrices above ignore these options.
  for (float& entry : matrix[kRed]) entry *= options.redScale;
  for (float& entry : matrix[kBlue]) entry *= options.blueScale;
  return matrix;
}

void Convert(std::span<SensorPixel> row, const ColorMatrix& matrix, double maximum) {
  for (SensorPixel& pixel : row) {
    // The copy is needed because each primary overwrites a colour that the next ones still have to
    // read.
    const SensorPixel seen = pixel;
    for (int primary = 0; primary < 3; ++primary) {
      double sum = 0;
      for (int c = 0; c < kMaxColors; ++c) sum += double{matrix[primary][c]} * seen[c];
      pixel[primary] = LimitSample(sum, maximum);
    }
  }
}

void MeasureMagnitudes(std::span<SensorPixel> row, MagnitudeHistogram& histogram) {
  for (SensorPixel& pixel : row) {
    const double red = pixel[kRed], green = pixel[kGreen], blue = pixel[kBlue];
    const __m128d square = _mm_set_sd(red * red + green * green + blue * blue);
    // Half the length is kept so that it fits 16 bits: three samples of 65535 have a length of
    // 113509, which is stored as 56754.
    const int magnitude = _mm_cvttsd_si32(_mm_sqrt_sd(square, square)) / 2;
    pixel[kMagnitude] = static_cast<uint16_t>(magnitude);
    ++histogram[magnitude / kMagnitudesPerBin];
  }
}

// The length of colour vector that no more than `clipped` pixels exceed.
double WhiteLevel(const MagnitudeHistogram& histogram, int64_t clipped) {
  int64_t brighter = 0;
  for (int bin = kBins - 1; bin > 0; --bin) {
    brighter += histogram[bin];
    // The result is the lower edge of the bin where the count passes the limit, doubled to undo
    // the halving in MeasureMagnitudes.
    if (brighter > clipped) return 2 * kMagnitudesPerBin * bin;
  }
  // Bin 0 is never counted, so a black picture ends here, and 1 keeps ToneFactors from dividing by
  // zero.
  return 1;
}

// A factor for each magnitude that occurs. All three samples take the same one, which keeps hues.
std::vector<double> ToneFactors(const MagnitudeHistogram& histogram, double white,
                                const DevelopOptions& options) {
  // At least one bin remains, and the table reaches past the largest magnitude counted, so the
  // output can index it unchecked.
  int usedBins = kBins;
  while (usedBins > 1 && histogram[usedBins - 1] == 0) --usedBins;

  const double exposure = options.brightness * kWhiteLength / white;
  std::vector<double> factors(usedBins * kMagnitudesPerBin);
  // Entry 0 stays zero, which keeps black black and avoids a negative power of zero when gamma is
  // below 1.
  for (size_t i = 1; i < factors.size(); ++i) {
    // With gamma 0.5, brightness 1 and white at 10000, a length of 2500 gets the factor 2 * 0.0442
    // and comes out as 221, half of 442.
    factors[i] = DoublePower(2.0 * i / white, options.gamma - 1.0) * exposure;
    if (options.sixteenBits) factors[i] = factors[i] / 255 * 65535;
  }
  return factors;
}

void RawOutput24(std::span<const SensorPixel> row, const double* factors, TRGBPixel* out) {
  for (const SensorPixel pixel : row) {
    const double factor = factors[pixel[kMagnitude]];
    const auto tone = [&](int c) {
      // The limit comes before the cast because a single strong colour can exceed 255: pure red of
      // length 442 would otherwise not fit the byte.
      return static_cast<uint8_t>(LimitSample(pixel[c] * factor, 255));
    };
    *out++ = {tone(kBlue), tone(kGreen), tone(kRed)};
  }
}

void RawOutput48(std::span<const SensorPixel> row, const double* factors, Rgb48Pixel* out) {
  for (const SensorPixel pixel : row) {
    const double factor = factors[pixel[kMagnitude]];
    const auto tone = [&](int c) { return LimitSample(pixel[c] * factor, 65535); };
    *out++ = {tone(kRed), tone(kGreen), tone(kBlue)};
  }
}

}  // namespace

// Changes the image in place and leaves in each pixel the magnitude that RawOutput looks up. It
// must run just once before RawOutput, since a second run would convert the colours again.
MagnitudeHistogram RawConvertToRGB(SensorImage& image, Rect area, const Camera& camera,
                                   const DevelopOptions& options) {
  const std::optional<ColorMatrix> conversion = ConversionOf(camera, options);
  MagnitudeHistogram histogram(kBins);
  for (int y = area.top; y < area.bottom; ++y) {
    const std::span<SensorPixel> row = RowOf(image, area, y);
    // A matrix has a column for each of the four colours, so the greens are merged only without
    // one.
    if (camera.colors == kMaxColors && !camera.matrix) MergeGreens(row);
    if (conversion) Convert(row, *conversion, image.maximum);
    MeasureMagnitudes(row, histogram);
  }
  return histogram;
}

// The histogram must come from the same image and area, or a pixel's magnitude could lie beyond
// the factors.
void RawOutput(SensorImage& image, Rect area, const MagnitudeHistogram& histogram,
               const Camera& camera, const DevelopOptions& options, TKvBitmap& bitmap) {
  // Half of the image of a Fuji sensor is the black around its diamond.
  const double clippedShare = camera.make == "FUJIFILM" ? 0.005 : 0.01;
  const Size size = image.GetSize();
  // The share is of the whole image, not of the area: 3000 by 2000 pixels allow 60,000 above
  // white, or 30,000 for Fuji.
  const double white = WhiteLevel(histogram, Trunc(clippedShare * size.width * size.height));
  const std::vector<double> factors = ToneFactors(histogram, white, options);

  const int repeats = camera.verticalMagnification;
  bitmap.AllocateFresh({area.Width(), area.Height() * repeats},
                       options.sixteenBits ? kvRGB48 : kv24RGB);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    // With a magnification of 2, bitmap rows 0 and 1 both come from the area's first row.
    const std::span<SensorPixel> row = RowOf(image, area, area.top + y / repeats);
    if (options.sixteenBits) {
      RawOutput48(row, factors.data(), bitmap.Pixels<Rgb48Pixel>(y).data());
    } else {
      RawOutput24(row, factors.data(), bitmap.Pixels<TRGBPixel>(y).data());
    }
  }
}

}  // namespace kovra::raw
