// The black level, and the multipliers that make white come out white.
#include "codecs/lib/raw/develop.h"

namespace kovra::raw {
namespace {

// Samples this close to the maximum may be clipped, and say nothing of the light.
constexpr int kClippingMargin = 100;

class ColorMeans {
 public:
  void Add(int color, int level) {
    sums_[color] += std::max(level, 0);
    ++counts_[color];
  }

  double Mean(int color) const {
    return counts_[color] == 0 ? 0 : static_cast<double>(sums_[color]) / counts_[color];
  }

  bool HasEvery(int colors) const {
    return std::all_of(sums_.begin(), sums_.begin() + colors, [](int64_t sum) { return sum > 0; });
  }

  // Raises each colour to the strongest one. A colour without any light keeps its multiplier.
  void Equalize(Multipliers& multipliers) const {
    const double strongest = std::max({Mean(0), Mean(1), Mean(2), Mean(3)});
    for (int c = 0; c < kMaxColors; ++c) {
      if (Mean(c) > 0) multipliers[c] = static_cast<float>(strongest / Mean(c));
    }
  }

 private:
  std::array<int64_t, kMaxColors> sums_{};
  std::array<int64_t, kMaxColors> counts_{};
};

ColorMeans MeasureScene(SensorImage& image, int colors) {
  ColorMeans means;
  for (int y = 0; y < image.GetSize().height; ++y) {
    for (const SensorPixel& pixel : image.Row(y)) {
      for (int c = 0; c < colors; ++c) {
        const int level = pixel[c] - image.black;
        if (pixel[c] != 0 && level <= image.maximum - kClippingMargin) means.Add(c, level);
      }
    }
  }
  return means;
}

void ApplyCameraBalance(const Camera& camera, int black, Multipliers& multipliers) {
  const CameraBalance& balance = camera.balance;
  ColorMeans white;
  for (int y = 0; y < std::ssize(balance.whiteSample); ++y) {
    for (int x = 0; x < std::ssize(balance.whiteSample[y]); ++x) {
      white.Add(RawColorAt(camera.filters, y, x), balance.whiteSample[y][x] - black);
    }
  }
  if (white.HasEvery(camera.colors)) {
    white.Equalize(multipliers);
  } else if (balance.red != 0 && balance.blue != 0) {
    multipliers = {balance.red, 1, balance.blue, 1};
  }
}

Multipliers ChooseMultipliers(SensorImage& image, const Camera& camera,
                              const DevelopOptions& options) {
  Multipliers multipliers = camera.multipliers;
  if (options.autoWhiteBalance || (options.cameraWhiteBalance && camera.balance.automatic)) {
    MeasureScene(image, camera.colors).Equalize(multipliers);
  }
  if (options.cameraWhiteBalance && !camera.balance.automatic) {
    ApplyCameraBalance(camera, image.black, multipliers);
  }
  // With a matrix the first and third colours need not be red and blue, so its rows are scaled.
  if (!camera.matrix) {
    multipliers[kRed] *= options.redScale;
    multipliers[kBlue] *= options.blueScale;
  }
  return multipliers;
}

}  // namespace

void RawScaleColors(SensorImage& image, const Camera& camera, const DevelopOptions& options) {
  image.maximum = std::max(image.maximum - image.black, 0);
  const Multipliers multipliers = ChooseMultipliers(image, camera, options);

  const int black = image.black;
  const double maximum = image.maximum;
  for (int y = 0; y < image.GetSize().height; ++y) {
    for (SensorPixel& pixel : image.Row(y)) {
      for (int c = 0; c < kMaxColors; ++c) {
        if (pixel[c] == 0) continue;
        pixel[c] = LimitSample((pixel[c] - black) * double{multipliers[c]}, maximum);
      }
    }
  }
}

}  // namespace kovra::raw
