/*
 * Turns stored samples into levels through a table, so that the arithmetic runs once for each
 * sample value that occurs and not for each pixel. Stretch marks those values, rescales and
 * windows them, spreads the results over the full range, and then replaces every sample by its
 * table entry. The pixel format decides between 8-bit and 16-bit tables.
 */
#include "codecs/lib/dicom/levels.h"

#include <cmath>
#include <limits>
#include <vector>

namespace kovra {
namespace {

double Windowed(double value, const TDICOMContext& image, double white) {
  if (image.windowCenter == TDICOMContext::kNotGiven ||
      image.windowWidth == TDICOMContext::kNotGiven) {
    return value;
  }
  // A center of 40 and a width of 400 put the edges at -160 and 239. With a width of 1 the edges
  // meet, so one of the returns comes before the division by zero.
  const double center = image.windowCenter - 0.5;
  const double width = image.windowWidth - 1;
  if (value <= std::trunc(center - width / 2)) return 0;
  if (value >= std::trunc(center + width / 2)) return white;
  return ((value - center) / width + 0.5) * white;
}

// A signed sample has its sign in the highest of the bits that are stored.
int ValueOf(int sample, int bits, bool isSigned) {
  // With 12 bits, 0xFFF is shifted up by 20 and back, which copies its sign bit down and gives -1.
  return isSigned ? static_cast<int>(static_cast<unsigned>(sample) << (32 - bits)) >> (32 - bits)
                  : sample;
}

template <class Sample>
void Stretch(TKvBitmap& bitmap, const TDICOMContext& image) {
  constexpr int kWhiteLevel = std::numeric_limits<Sample>::max();
  const auto samples = [&](int y) {
    return SpanOf<Sample>(bitmap.Row(y).first(bitmap.UsedRowLen()));
  };
  Bytes occurs(kWhiteLevel + 1);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (const Sample sample : samples(y)) occurs[sample] = 1;
  }

  const int bits = IntLimit(image.bitsStored, 1, std::numeric_limits<Sample>::digits);
  std::vector<double> values(occurs.size());
  double least = std::numeric_limits<double>::max();
  double most = -least;
  for (int sample = 0; sample <= kWhiteLevel; ++sample) {
    if (!occurs[sample]) continue;
    const double rescaled =
        ValueOf(sample, bits, image.isSigned) * image.rescaleSlope + image.rescaleIntercept;
    values[sample] = Windowed(rescaled, image, kWhiteLevel);
    least = std::min(least, values[sample]);
    most = std::max(most, values[sample]);
  }

  const auto whole = [&](double value) { return std::trunc(value - std::min(least, 0.0)); };
  const double range = whole(most) - whole(least);
  std::vector<Sample> levels;
  for (const double value : values) {
    // When all samples have one value there is no range to divide by, and the value itself is
    // clamped.
    const double level =
        range > 0 ? (whole(value) - whole(least)) * kWhiteLevel / range : whole(value);
    levels.push_back(static_cast<Sample>(Trunc(std::clamp<double>(level, 0, kWhiteLevel))));
  }
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (Sample& sample : samples(y)) sample = levels[sample];
  }
}

}  // namespace

void WindowAndStretch(TKvBitmap& bitmap, const TDICOMContext& image) {
  if (bitmap.GetPixelFormat() == kv16g) {
    Stretch<uint16_t>(bitmap, image);
  } else {
    Stretch<uint8_t>(bitmap, image);
  }
}

}  // namespace kovra
