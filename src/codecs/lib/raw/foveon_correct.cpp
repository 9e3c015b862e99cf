// The corrections for three-layer sensors, whose colours overlap widely and are noisy once parted.
#include <cstdlib>

#include "codecs/lib/raw/develop.h"

namespace kovra::raw {
namespace {

using Triple = std::array<int, 3>;

constexpr float kGains[] = {1.0321f, 1.0f, 1.1124f};

// For each colour, the weights of the three squares, the three products and the three cubes.
constexpr int32_t kNonlinearTerms[3][9] = {
    {4141, 37726, 11265, -30437, 16066, -41102, 326, -413, 362},
    {1770, -1316, 3480, -2139, 213, -4998, -2381, 3496, -2008},
    {-3838, -24025, -12968, 20144, -12195, 30272, -631, -2025, 822}};

constexpr Triple kSeparation[] = {
    {7576, -2933, 1279}, {-11594, 29911, -12394}, {4000, -18850, 20772}};

// Lets small corrections through and holds large ones, which are edges rather than noise, to a
// limit.
template <size_t Length>
using Curve = std::array<int, Length>;

// A parabola that starts with slope 1 and levels off at the limit.
template <size_t Length>
constexpr Curve<Length> SoftLimit(int limit) {
  Curve<Length> curve{};
  for (int i = 0; i < static_cast<int>(Length); ++i) {
    curve[i] = i < 2 * limit ? i - i * i / (4 * limit) : limit;
  }
  return curve;
}

constexpr Curve<20> kShadowCurve = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7};
constexpr auto kFineChromaCurve = SoftLimit<72>(26);
constexpr auto kCoarseRedCurve = SoftLimit<72>(14);
constexpr auto kCoarseGreenCurve = SoftLimit<36>(12);
constexpr auto kCoarseBlueCurve = SoftLimit<110>(26);
constexpr std::span<const int> kCoarseChromaCurves[] = {kCoarseRedCurve, kCoarseGreenCurve,
                                                        kCoarseBlueCurve};

int RawCurveValue(std::span<const int> curve, int64_t x) {
  const int64_t size = std::abs(x);
  const int value = size < std::ssize(curve) ? curve[static_cast<size_t>(size)] : curve.back() + 1;
  return x < 0 ? -value : value;
}

template <class Colors>
int SumOf(const Colors& colors) {
  return colors[0] + colors[1] + colors[2];
}

// The corrections that would give a pixel the hue of its surroundings at its own brightness. The
// offsets keep dark pixels from dividing by next to nothing.
std::array<int64_t, 3> HueErrors(const SensorPixel& pixel, const Triple& around, int aroundOffset) {
  constexpr int kOffset = 60;
  constexpr int64_t kOne = 1 << 16;
  const int64_t ratio = (kOffset + SumOf(pixel)) * kOne / (aroundOffset + SumOf(around));
  return {ratio * around[0] / kOne - pixel[0], ratio * around[1] / kOne - pixel[1],
          ratio * around[2] / kOne - pixel[2]};
}

// Each readout keeps a trace of the one before it, and the layers do not respond linearly.
void Linearize(std::span<SensorPixel> row) {
  constexpr int kOne = 1 << 14;
  constexpr int kLag = 13107;
  const auto times = [](uint32_t a, uint32_t b) { return a * b / kOne; };

  SensorPixel previous = row.front();
  for (SensorPixel& pixel : row) {
    Triple a;
    for (int c = 0; c < 3; ++c) {
      const int64_t step = pixel[c] - previous[c];
      a[c] = pixel[c] + static_cast<int>((step + step * step / kOne) * kLag / kOne);
    }
    previous = pixel;

    std::array<uint32_t, 9> terms = {
        0, 0, 0, times(a[0], a[1]), times(a[0], a[2]), times(a[1], a[2])};
    for (int c = 0; c < 3; ++c) {
      terms[c] = times(a[c], a[c]);
      terms[6 + c] = times(a[c], terms[c]);
    }
    for (int c = 0; c < 3; ++c) {
      uint32_t sum = 0;
      for (size_t k = 0; k < terms.size(); ++k) sum += kNonlinearTerms[c][k] * terms[k];
      pixel[c] = LimitSample((a[c] + static_cast<int32_t>(sum) / kOne) * double{kGains[c]}, 32000);
    }
  }
}

// Visits the pixels that have two others on every side. `summarize` condenses five pixels of a row
// before any of them changes, and `change` gets the five summaries of the pixel's column.
template <class Summarize, class Change>
void FilterFiveByFive(SensorImage& image, Summarize summarize, Change change) {
  using Summary = decltype(summarize(nullptr));
  const Size size = image.GetSize();
  std::vector<std::array<Summary, 5>> columns(size.width);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 2; x < size.width - 2; ++x) {
      std::array<Summary, 5>& column = columns[x];
      column = {column[1], column[2], column[3], column[4], summarize(&image.Row(y)[x - 2])};
      if (y >= 4) change(image.Row(y - 2)[x], column, x == 2);
    }
  }
}

// Red comes from the deepest layer, where the light has spread.
void SharpenRed(SensorImage& image) {
  const auto blur = [](int a, int b, int c, int d, int e) {
    return (a + 4 * b + 6 * c + 4 * d + e + 8) / 16;
  };
  int previous = 0;
  FilterFiveByFive(
      image,
      [&](const SensorPixel* p) { return blur(p[0][0], p[1][0], p[2][0], p[3][0], p[4][0]); },
      [&](SensorPixel& pixel, const std::array<int, 5>& rows, bool startsRow) {
        const int blurred = blur(rows[0], rows[1], rows[2], rows[3], rows[4]);
        const int smooth = (7 * blurred + (startsRow ? blurred : previous)) / 8;
        previous = blurred;
        pixel[kRed] = ClampSample(std::min(pixel[kRed] + (pixel[kRed] - smooth) / 4, 10000));
      });
}

void LimitSpikes(SensorImage& image) {
  const Size size = image.GetSize();
  for (int y = 1; y < size.height - 1; ++y) {
    const std::span<SensorPixel> above = image.Row(y - 1), row = image.Row(y),
                                 below = image.Row(y + 1);
    SensorPixel left = row[0];
    for (int x = 1; x < size.width - 1; ++x) {
      const SensorPixel original = row[x];
      for (int c = 0; c < 3; ++c) {
        const auto [low, high] =
            std::minmax({above[x - 1][c], above[x][c], above[x + 1][c], left[c], row[x + 1][c],
                         below[x - 1][c], below[x][c], below[x + 1][c]});
        row[x][c] = std::clamp(original[c], low, high);
      }
      left = original;
    }
  }
}

template <class Colors>
Triple SumOfFive(const Colors* five) {
  Triple sum{};
  for (int i = 0; i < 5; ++i) {
    for (int c = 0; c < 3; ++c) sum[c] += five[i][c];
  }
  return sum;
}

void SmoothFineChroma(SensorImage& image) {
  constexpr Triple kBlackLevels = {13, 14, 13};
  constexpr int kOffsetOf25 = 1500;
  FilterFiveByFive(
      image, [](const SensorPixel* five) { return SumOfFive(five); },
      [&](SensorPixel& pixel, const std::array<Triple, 5>& rows, bool) {
        const auto errors = HueErrors(pixel, SumOfFive(rows.data()), kOffsetOf25);
        Triple levels;
        for (int c = 0; c < 3; ++c) {
          const int level = pixel[c] + RawCurveValue(kFineChromaCurve, errors[c]) - kBlackLevels[c];
          levels[c] = level - RawCurveValue(kShadowCurve, level);
        }
        const int gray = (levels[0] + 2 * levels[1] + levels[2]) / 4;
        for (int c = 0; c < 3; ++c) {
          pixel[c] = ClampSample(levels[c] - RawCurveValue(kShadowCurve, levels[c] - gray));
        }
      });
}

void SeparateColors(std::span<SensorPixel> row) {
  constexpr int kOne = 1 << 13;
  for (SensorPixel& pixel : row) {
    const SensorPixel mixed = pixel;
    for (int c = 0; c < 3; ++c) {
      int64_t sum = kOne / 2;
      for (int k = 0; k < 3; ++k) sum += kSeparation[c][k] * mixed[k];
      pixel[c] = ClampSample(std::min<int64_t>(sum / kOne, 24000));
    }
  }
}

constexpr int kBlockSide = 4;

// The mean colours of blocks, smoothed upward.
std::vector<std::vector<Triple>> BlockMeans(SensorImage& image, Size blocks) {
  std::vector<std::vector<Triple>> means(blocks.height, std::vector<Triple>(blocks.width));
  for (int y = blocks.height - 1; y >= 0; --y) {
    for (int line = 0; line < kBlockSide; ++line) {
      const std::span<SensorPixel> row = image.Row(kBlockSide * y + line);
      for (int x = 0; x < kBlockSide * blocks.width; ++x) {
        for (int c = 0; c < 3; ++c) means[y][x / kBlockSide][c] += row[x][c];
      }
    }
    for (int x = 0; x < blocks.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        int& mean = means[y][x][c];
        mean = y == blocks.height - 1 ? mean / 16 : (means[y + 1][x][c] * 1840 + mean * 141) / 4096;
      }
    }
  }
  return means;
}

// One step of a running mean.
const Triple& Approach(Triple& mean, const Triple& next) {
  for (int c = 0; c < 3; ++c) mean[c] = (mean[c] * 6707 + next[c] * 1485) / 8192;
  return mean;
}

// The surroundings are the blocks' means, smoothed leftward, rightward and downward as well.
void SmoothCoarseChroma(SensorImage& image) {
  constexpr int kOffsetOfOne = 60;
  const Size blocks{image.GetSize().width / kBlockSide, image.GetSize().height / kBlockSide};
  const auto means = BlockMeans(image, blocks);
  const int width = kBlockSide * blocks.width;
  std::vector<Triple> leftward(width);
  std::vector<Triple> downward(width);

  for (int y = 0; y < kBlockSide * blocks.height; ++y) {
    Triple running{};
    for (int x = width - 1; x >= 0 && y % kBlockSide == 0; --x) {
      leftward[x] = Approach(running, means[y / kBlockSide][x / kBlockSide]);
    }
    running = {};
    for (int x = 0; x < width; ++x) {
      Approach(running, leftward[x]);
      downward[x] = y == 0 ? running : Approach(downward[x], running);

      SensorPixel& pixel = image.Row(y)[x];
      const auto errors = HueErrors(pixel, downward[x], kOffsetOfOne);
      Triple steps;
      for (int c = 0; c < 3; ++c) steps[c] = RawCurveValue(kCoarseChromaCurves[c], errors[c]);
      for (int c = 0; c < 3; ++c) pixel[c] = ClampSample(pixel[c] + steps[c] - SumOf(steps) / 8);
    }
  }
}

}  // namespace

void RawFoveonCorrect(SensorImage& image) {
  const int height = image.GetSize().height;
  for (int y = 0; y < height; ++y) Linearize(image.Row(y));
  SharpenRed(image);
  LimitSpikes(image);
  SmoothFineChroma(image);
  for (int y = 0; y < height; ++y) SeparateColors(image.Row(y));
  SmoothCoarseChroma(image);
}

}  // namespace kovra::raw
