/*
 * Reduces a bitmap to a palette by training a row of neurons, one for each palette entry, on a
 * sample of the pixels. Train feeds colors to Network, where Contest picks a neuron and Move pulls
 * it and its neighbours toward the color, more weakly as Cool runs. The constructor then writes
 * the neurons' colors to the palette and sorts a copy by green, which lets Index stop its search
 * early.
 */
#include "model/neuquant.h"

#include <climits>
#include <cstdlib>

#include "model/rgb_rows.h"

namespace kovra {
namespace {

constexpr int kAutomaticQuality = -1;
constexpr int kMaxSamplingFactor = 30;
constexpr int kLearningCycles = 100;

// The network works in fixed point; these are its units.
constexpr int kColorShift = 4;
constexpr int kAlphaUnit = 1024;
constexpr int kRadiusUnit = 64;
constexpr int kPowerUnit = 256;
constexpr int kFrequencyUnit = 65536;
constexpr int kBiasShift = 12;

constexpr int kRadiusDecay = 30;
constexpr int kFrequencyDecay = 1024;

// A distance carries its neuron's number in the low bits, so a plain minimum finds the first best.
constexpr int kMaxNeurons = 1024;

// A prime that does not divide the image, so that stepping by it reaches every pixel.
int SamplingStep(int64_t pixels) {
  // A step that shares a factor with the count would repeat pixels early: 998 is 2 * 499, so 491
  // is taken.
  for (const int prime : {499, 491, 487}) {
    if (pixels % prime != 0) return prime;
  }
  return 503;
}

class Network {
 public:
  // Starts as an even ramp of grays. The size must not exceed kMaxNeurons, the length of the
  // arrays. Below 16 neurons the reach is at most 1, so the winner moves alone.
  explicit Network(int size) : size_(size), radius_(size / 8 * kRadiusUnit) {
    for (int i = 0; i < size; ++i) {
      blue_[i] = green_[i] = red_[i] = i * (256 << kColorShift) / size;
      frequency_[i] = kFrequencyUnit / size;
    }
    UpdatePowers();
  }

  void Learn(TRGBPixel color) {
    const Target target = {color.Blue << kColorShift, color.Green << kColorShift,
                           color.Red << kColorShift};
    const int winner = Contest(target);
    // At the initial alpha, a full unit, the winner lands right on the target.
    Move<kAlphaUnit>(winner, target, alpha_);
    for (int distance = 1; distance < static_cast<int>(powers_.size()); ++distance) {
      for (const int neighbour : {winner + distance, winner - distance}) {
        if (neighbour >= 0 && neighbour < size_)
          Move<kAlphaUnit * kPowerUnit>(neighbour, target, powers_[distance]);
      }
    }
  }

  // Later samples move fewer neurons, and by less.
  void Cool(int alphaDecay) {
    alpha_ -= alpha_ / alphaDecay;
    radius_ -= radius_ / kRadiusDecay;
    UpdatePowers();
  }

  TRGBPixel Color(size_t i) const {
    return MakeRGBPixel(ClampByte(red_[i] >> kColorShift), ClampByte(green_[i] >> kColorShift),
                        ClampByte(blue_[i] >> kColorShift));
  }

 private:
  struct Target {
    int blue, green, red;
  };

  // The nearest neuron, after a bias in favour of those that are seldom the nearest.
  int Contest(Target target) {
    int nearest = INT_MAX;
    int winner = INT_MAX;
    for (int i = 0, size = size_; i < size; ++i) {
      const int distance = std::abs(blue_[i] - target.blue) + std::abs(green_[i] - target.green) +
                           std::abs(red_[i] - target.red);
      nearest = std::min(nearest, distance * kMaxNeurons + i);
      // The bias can make this negative, yet its low ten bits still give i, because the rest is a
      // multiple of 1024.
      winner = std::min(winner, (distance - (bias_[i] >> kBiasShift)) * kMaxNeurons + i);
      const int decay = frequency_[i] / kFrequencyDecay;
      frequency_[i] -= decay;
      bias_[i] += decay * kFrequencyDecay;
    }
    // The nearest neuron is held back in later contests by 65536 >> 12 = 16, one color level, even
    // when the bias made another the winner.
    frequency_[nearest & (kMaxNeurons - 1)] += kFrequencyUnit / kFrequencyDecay;
    bias_[nearest & (kMaxNeurons - 1)] -= kFrequencyUnit;
    return winner & (kMaxNeurons - 1);
  }

  template <int kUnit>
  void Move(int i, Target target, int strength) {
    // A strength of at most kUnit cannot overshoot the target. Differences stay below 4096 and
    // strengths reach at most 1024 * 256, so the product stays under 2^30 and fits an int.
    blue_[i] -= (blue_[i] - target.blue) * strength / kUnit;
    green_[i] -= (green_[i] - target.green) * strength / kUnit;
    red_[i] -= (red_[i] - target.red) * strength / kUnit;
  }

  void UpdatePowers() {
    // The pull falls off as a parabola: at reach 4 and distance 2, (16 - 4) * 256 / 16 = 192,
    // three quarters of alpha. A reach of 0 leaves the loop, and its division, unused.
    const int reach = radius_ / kRadiusUnit;
    powers_.clear();
    for (int i = 0; i < reach; ++i)
      powers_.push_back(alpha_ * ((reach * reach - i * i) * kPowerUnit / (reach * reach)));
  }

  int size_;
  int radius_;
  int alpha_ = kAlphaUnit;
  std::vector<int> powers_;  // By the distance from the winner.
  std::array<int, kMaxNeurons> blue_{}, green_{}, red_{}, bias_{}, frequency_{};
};

void Train(Network& network, const TKvBitmap& bitmap, int quality) {
  const int width = bitmap.GetWidth();
  const int64_t pixels = int64_t{width} * bitmap.GetHeight();
  const int factor = NeuQuant::SamplingFactor(pixels, quality);
  const int alphaDecay = 30 + (factor - 1) / 3;
  const int64_t samples = pixels / factor;
  // At least 1, since fewer than 100 samples would otherwise make the modulo below divide by zero.
  const int64_t cycle = std::max<int64_t>(samples / kLearningCycles, 1);
  const int step = SamplingStep(pixels);

  int64_t position = 0;
  for (int64_t sample = 1; sample <= samples; ++sample) {
    network.Learn(
        bitmap.GetPixel24(static_cast<int>(position % width), static_cast<int>(position / width)));
    position = (position + step) % pixels;
    if (sample % cycle == 0) network.Cool(alphaDecay);
  }
}

}  // namespace

int NeuQuant::SamplingFactor(int64_t pixels, int quality) {
  // Quality 100 samples each pixel, 50 one in 50 * 29 / 100 + 1 = 15, and 0 one in 30.
  if (quality != kAutomaticQuality)
    return (100 - std::clamp(quality, 0, 100)) * (kMaxSamplingFactor - 1) / 100 + 1;
  if (pixels < 2000) return 1;
  const double factor = static_cast<double>(pixels - 2000) * 13 / 148000 + 2;
  return Round(std::min<double>(factor, kMaxSamplingFactor));
}

// The palette's size sets the number of neurons and must be from 1 to kMaxNeurons.
NeuQuant::NeuQuant(const TKvBitmap& bitmap, std::span<TRGBPixel> palette, int quality) {
  Network network(static_cast<int>(palette.size()));
  Train(network, *BitmapAs(bitmap, kv24RGB), quality);
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = network.Color(i);
    entries_.push_back({palette[i].Green, palette[i].Blue, palette[i].Red, static_cast<int>(i)});
  }
  SortByGreen();
}

// The order of equal greens decides ties in Index, so the sort is spelled out.
void NeuQuant::SortByGreen() {
  const auto lessGreen = [](const Entry& a, const Entry& b) { return a.green < b.green; };
  const int count = static_cast<int>(entries_.size());
  int runGreen = 0;
  int runStart = 0;
  const auto endRun = [&](int end, int nextGreen) {
    // Greens 10, 10, 10, 20 let a search for 10 start at index 1, the middle of its run, and one
    // for 11 to 19 at index 3, where the next run begins.
    startOfSearch_[runGreen] = (runStart + end) / 2;
    std::fill(startOfSearch_.begin() + runGreen + 1, startOfSearch_.begin() + nextGreen, end);
    runGreen = nextGreen;
    runStart = end;
  };
  for (int i = 0; i < count; ++i) {
    const auto entry = entries_.begin() + i;
    std::iter_swap(entry, std::min_element(entry, entries_.end(), lessGreen));
    if (entry->green != runGreen) endRun(i, entry->green);
  }
  // Ending at the last entry, not past it, gives greens above the last one a real entry to start
  // from.
  endRun(count - 1, 256);
}

int NeuQuant::Index(TRGBPixel color) const {
  int best = -1;
  int bestDistance = INT_MAX;
  // False once green alone is too far off, as it then is for the rest of that direction.
  const auto consider = [&](const Entry& entry, int greenBeyond) {
    if (greenBeyond >= bestDistance) return false;
    // Green needs its absolute value: above the last green, the upward search starts at an entry
    // below the color.
    const int distance =
        std::abs(greenBeyond) + std::abs(entry.blue - color.Blue) + std::abs(entry.red - color.Red);
    best = distance < bestDistance ? entry.index : best;
    bestDistance = std::min(distance, bestDistance);
    return true;
  };
  const int count = static_cast<int>(entries_.size());
  // Walks outward from the start in both directions until each runs out or is cut off. Of equal
  // distances the entry met first stays, with up tried before down.
  for (int up = startOfSearch_[color.Green], down = up - 1; up < count || down >= 0;) {
    if (up < count) up = consider(entries_[up], entries_[up].green - color.Green) ? up + 1 : count;
    if (down >= 0)
      down = consider(entries_[down], color.Green - entries_[down].green) ? down - 1 : -1;
  }
  return best;
}

}  // namespace kovra
