/*
 * Turns a bitmap into black and white by putting one yes-or-no test to each pixel's color.
 * ReduceTo1Bit walks the rows, and its callers differ in the test they pass: gray against a single
 * level, or gray against a repeating 8 by 8 matrix. The single level is given by the caller, or
 * derived from the histogram or the average color before the walk starts.
 */
#include "model/threshold.h"

#include <cmath>
#include <limits>

#include "model/bit_rows.h"
#include "model/rgb_rows.h"

namespace kovra {
namespace {

// By column, then row.
constexpr uint8_t OrderedDitherMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Sets the bits for which isWhite(color, x, y) holds.
template <class Decide>
void ReduceTo1Bit(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress,
                  Decide isWhite) {
  RgbRows colors(source);
  RowProgress rows(progress, source.GetHeight() + 0.5);
  for (int y = 0; y < source.GetHeight(); ++y) {
    const TRGBPixel* row = colors[y].data();
    PackRowBits(dest.Row(y), source.GetWidth(), [&](int x) { return isWhite(row[x], x, y); });
    rows.Next();
  }
}

// The level that leaves the most entropy in the two halves of the histogram together. An image of
// one level has none, and comes out white.
int MaxEntropyThreshold(const TKvBitmap& bitmap) {
  const std::array<uint32_t, 256> counts = GrayHistogram(bitmap);
  const int64_t total = bitmap.GetSize().Area();
  const auto share = [&](int64_t n) { return static_cast<double>(n) / static_cast<double>(total); };
  // The test for 0 avoids log(0), and also a division by a total of 0 when the bitmap is empty.
  const auto entropyOf = [&](uint32_t n) { return n > 0 ? -share(n) * std::log(share(n)) : 0; };
  double entropy = 0;
  for (const uint32_t count : counts) entropy += entropyOf(count);

  int threshold = 0;
  double best = std::numeric_limits<double>::lowest();
  int64_t below = 0;
  double entropyBelow = 0;
  for (int level = 1; level < 256; ++level) {
    below += counts[level - 1];
    entropyBelow += entropyOf(counts[level - 1]);
    // The lower half holds the grays 0 to level - 1, which the caller's >= test turns black. If
    // either half is empty, p is 0 or 1 and the score below would divide by zero.
    if (below == 0 || below == total) continue;
    const double p = share(below);
    // This is the sum of both halves' entropies, each with its shares rescaled to add up to 1.
    // With half the pixels at 10 and half at 200, every level from 11 to 200 scores 0, and the
    // strict comparison keeps the first, 11.
    const double score =
        std::log(p * (1 - p)) + entropyBelow / p + (entropy - entropyBelow) / (1 - p);
    if (score > best) {
      best = score;
      threshold = level;
    }
  }
  return threshold;
}

}  // namespace

void ThresholdTo1Bit(const TKvBitmap& source, TKvBitmap& dest, int threshold,
                     TKvProgressRecord& progress) {
  if (source.GetPixelFormat() == kv1g) return dest.CopyFromTKvBitmap(source);
  if (threshold == kMaxEntropyThreshold) {
    threshold = MaxEntropyThreshold(source);
  } else if (threshold == kMeanColorThreshold) {
    // At 0 a black image would come out white.
    threshold = std::max<int>(RGBPixelToGray(AverageColor(source)), 1);
  }
  ReduceTo1Bit(source, dest, progress,
               [=](TRGBPixel color, int, int) { return RGBPixelToGray(color) >= threshold; });
}

void OrderedDitherTo1Bit(const TKvBitmap& source, TKvBitmap& dest, NearWhite nearWhite,
                         TKvProgressRecord& progress) {
  const int cleanFrom = nearWhite == NearWhite::kKeptClean ? 251 : 256;
  ReduceTo1Bit(source, dest, progress, [=](TRGBPixel color, int x, int y) {
    // The shift brings gray to 0 to 63, the range of the matrix. Gray 128 gives 32, which exceeds
    // the 32 entries from 0 to 31, so half the dots are white. Gray 255 gives 63 and misses only
    // the entry 63. A cleanFrom of 256 is out of a byte's reach, which turns the second test off.
    return RGBPixelToGray(color) >> 2 > OrderedDitherMatrix[x & 7][y & 7] ||
           std::min({color.Red, color.Green, color.Blue}) >= cleanFrom;
  });
}

std::array<uint32_t, 256> GrayHistogram(const TKvBitmap& bitmap) {
  std::array<uint32_t, 256> counts{};
  RgbRows colors(bitmap);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    if (bitmap.GetPixelFormat() == kv32f) {
      // Float samples are binned straight from the row: 0.5 counts in bin 127, and 1.7 gives 433,
      // which is clamped to 255.
      for (const double gray : bitmap.Pixels<float>(y)) ++counts[ClampByte(Trunc(gray * 255))];
    } else {
      for (const TRGBPixel color : colors[y]) ++counts[RGBPixelToGray(color)];
    }
  }
  // White has been counted as 255 until here, and the swap moves it to bin 1.
  if (bitmap.GetPixelFormat() == kv1g) std::swap(counts[1], counts[255]);
  return counts;
}

TRGBPixel AverageColor(const TKvBitmap& bitmap) try {
  if (bitmap.IsEmpty()) return kBlack;
  RgbRows colors(bitmap);
  std::array<int64_t, 3> rowMeans{};
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    std::array<int64_t, 3> sums{};
    for (const TRGBPixel color : colors[y]) {
      sums[0] += color.Blue;
      sums[1] += color.Green;
      sums[2] += color.Red;
    }
    // Both divisions round down, first per row and then over the rows. Rows of (1, 0) and (1, 2)
    // have the means 0 and 1, and the result is 0 although the exact mean is 1.
    for (size_t i = 0; i < sums.size(); ++i) rowMeans[i] += sums[i] / bitmap.GetWidth();
  }
  const auto mean = [&](size_t i) {
    return static_cast<uint8_t>(rowMeans[i] / bitmap.GetHeight());
  };
  // The order of sums, blue first, matches the order of the members of TRGBPixel.
  return {mean(0), mean(1), mean(2)};
} catch (const EReadError&) {
  return GrayPixel(128);
}

}  // namespace kovra
