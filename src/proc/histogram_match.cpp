/*
 * Matches tones channel by channel through cumulative counts. Each level of the picture is
 * replaced by the reference level below which about the same share of pixels lies. MatchHistogram
 * counts the reference and passes each channel to MatchChannelHistogram, which finds the channel's
 * place in the pixel format.
 */
#include "proc/histogram_match.h"

#include <cstdlib>

namespace kovra {
namespace {

constexpr int kLevels = 256;
constexpr int kChannels = 3;

using LevelCounts = std::array<uint32_t, kLevels>;
using LevelMap = std::array<uint8_t, kLevels>;

// A 16-bit sample counts as its high byte.
template <class Sample>
int LevelOf(Sample sample) {
  return sample >> (8 * (sizeof(Sample) - 1));
}

template <class Sample>
LevelCounts CountLevels(const TKvBitmap& bitmap, int sampleInPixel) {
  LevelCounts counts{};
  const int samples = kChannels * bitmap.GetWidth();
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const auto row = SpanOf<Sample>(bitmap.Row(y));
    for (int i = sampleInPixel; i < samples; i += kChannels) ++counts[LevelOf(row[i])];
  }
  return counts;
}

// The lowest level at which the running share of the counts comes nearest to `share` / 255.
uint8_t LevelAtShare(std::span<const uint32_t, kLevels> counts, int64_t total, int64_t share) {
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  int64_t running = 0;
  for (int level = 0; level < kLevels; ++level) {
    running += counts[level];
    // Both shares are multiplied out, which avoids rounding by division. With a total of 100 and
    // share 128, a running count of 40 is 12800 - 10200 = 2600 away and one of 60 is 2500 away, so
    // the latter wins. Ties keep the lower level.
    const int64_t distance = std::abs(share * total - 255 * running);
    if (distance >= bestDistance) continue;
    best = level;
    bestDistance = distance;
  }
  return static_cast<uint8_t>(best);
}

template <class Sample>
void MatchSamples(TKvBitmap& bitmap, int sampleInPixel, std::span<const uint32_t, kLevels> wanted,
                  int64_t total) {
  const LevelCounts counts = CountLevels<Sample>(bitmap, sampleInPixel);
  LevelMap map;
  int64_t running = 0;
  for (int level = 0; level < kLevels; ++level) {
    running += counts[level];
    // If half of the pixels lie at or below a level, its share is 127. The area is not 0, as empty
    // bitmaps are turned away earlier.
    map[level] = LevelAtShare(wanted, total, running * 255 / bitmap.GetSize().Area());
  }

  // 257 repeats the byte in both halves of a 16-bit sample, so level 255 becomes 65535. The
  // sample's former low byte is lost.
  constexpr int kLevelStep = sizeof(Sample) == 1 ? 1 : 257;
  const int samples = kChannels * bitmap.GetWidth();
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const auto row = SpanOf<Sample>(bitmap.Row(y));
    for (int i = sampleInPixel; i < samples; i += kChannels) {
      row[i] = static_cast<Sample>(map[LevelOf(row[i])] * kLevelStep);
    }
  }
}

}  // namespace

void MatchHistogram(const TKvBitmap& reference, TKvBitmap& bitmap) {
  if (reference.IsEmpty() || reference.GetPixelFormat() != kv24RGB) return;
  for (int channel = 0; channel < kChannels; ++channel) {
    MatchChannelHistogram(bitmap, channel, CountLevels<uint8_t>(reference, channel),
                          reference.GetSize().Area());
  }
}

void MatchChannelHistogram(TKvBitmap& bitmap, int channel, std::span<const uint32_t, 256> histogram,
                           int64_t total) {
  if (bitmap.IsEmpty()) return;
  if (bitmap.GetPixelFormat() == kv24RGB) {
    MatchSamples<uint8_t>(bitmap, channel, histogram, total);
  } else if (bitmap.GetPixelFormat() == kvRGB48) {
    // Samples run from red to blue here, so channel 0, blue, is sample 2.
    MatchSamples<uint16_t>(bitmap, kChannels - 1 - channel, histogram, total);
  }
}

}  // namespace kovra
