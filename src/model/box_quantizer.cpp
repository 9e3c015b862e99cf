/*
 * Picks a small palette for an image by cutting the colour cube into boxes, and records for each
 * cell of the cube which palette entry it gets. The constructor has ColorCube count the pixels per
 * cell, then SplitInto cuts the box with the greatest variance again and again until there are
 * enough boxes or none is worth cutting. Each box keeps its bounds, pixel count and histograms in
 * step, and Measure relies on them, so CountBins or the subtraction in Cut must come first. The
 * mean of each finished box becomes its palette colour.
 */
#include "model/box_quantizer.h"

#include <numeric>
#include <optional>
#include <vector>

#include "model/rgb_rows.h"

namespace kovra {
namespace {

constexpr int kBins = BoxQuantizer::kBins;
constexpr size_t kCells = size_t{kBins} * kBins * kBins;
// With no more boxes than this, a box number fits the single byte that each cell stores.
constexpr size_t kMaxBoxes = 256;

// One channel of a box. It spans the bins from `low` up to, but not including, `high`.
struct Axis {
  // Bounds and mean are measured in bins, not in 8-bit levels. The histogram counts only the
  // pixels of this box.
  int low = 0;
  int high = kBins;
  double mean = 0;
  std::array<int64_t, kBins> histogram{};
};

struct Box {
  std::array<Axis, 3> axes;  // Red, green and blue.
  int64_t pixels = 0;
  double variance = 0;  // Weighted by the box's share of the image.
};

using Halves = std::pair<Box, Box>;

template <class Visitor>
void ForEachCell(const Box& box, Visitor visit) {
  const auto& [red, green, blue] = box.axes;
  for (int r = red.low; r < red.high; ++r) {
    for (int g = green.low; g < green.high; ++g) {
      for (int b = blue.low; b < blue.high; ++b) visit(r, g, b);
    }
  }
}

// The last bin of the first half, and the pixels of that half: none or all when there is no cut.
std::pair<int, int64_t> FindCut(const Axis& axis, int64_t pixels) {
  // Only cuts around the mean are tried, from halfway between low and mean to halfway between mean
  // and high. With low 0, mean 10 and high 32, these are bins 5 to 21.
  const int start = Round((axis.low + axis.mean) * 0.5);
  const int end = std::min(Round((axis.mean + axis.high) * 0.5), axis.high - 1);
  int64_t below = std::accumulate(axis.histogram.begin() + axis.low, axis.histogram.begin() + start,
                                  int64_t{0});
  // Until a better bin is found, the result claims all pixels for the first half, which Cut takes
  // to mean that there is no cut.
  std::pair best{start, pixels};
  double bestScore = -1;
  double partialMean = 0;
  for (int bin = start; bin <= end; ++bin) {
    below += axis.histogram[bin];
    // Once the first half holds everything, the second would be empty and the score would divide
    // by zero.
    if (below == pixels) break;
    partialMean += static_cast<double>(axis.histogram[bin] * bin) / static_cast<double>(pixels);
    const double offset = axis.mean - partialMean;
    const double score =
        static_cast<double>(below) / static_cast<double>(pixels - below) * (offset * offset);
    if (score > bestScore) {
      best = {bin, below};
      bestScore = score;
    }
  }
  return best;
}

// The box must hold at least one pixel, or these loops would run off the histogram. Cut ensures
// this by refusing halves without pixels.
void ShrinkToOccupiedBins(Box& box) {
  for (Axis& axis : box.axes) {
    while (axis.histogram[axis.low] == 0) ++axis.low;
    while (axis.histogram[axis.high - 1] == 0) --axis.high;
  }
}

// How many pixels of an image fall into each cell of the colour cube.
class ColorCube {
 public:
  explicit ColorCube(const TKvBitmap& bitmap)
      : pixels_(int64_t{bitmap.GetWidth()} * bitmap.GetHeight()) {
    RgbRows rows(bitmap);
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      for (const TRGBPixel color : rows[y]) ++counts_[BoxQuantizer::CellOf(color)];
    }
  }

  std::vector<Box> SplitInto(size_t count) const {
    std::vector<Box> boxes = {{.pixels = pixels_}};
    CountBins(boxes[0]);
    Measure(boxes[0]);
    while (boxes.size() < count) {
      // This is a reference into the vector, and push_back may move the elements. The first half
      // must therefore be stored before the second is appended.
      Box& widest = *std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        return a.variance < b.variance;
      });
      // No box has any spread left, so the result may have fewer boxes than were asked for.
      if (widest.variance <= 0) break;
      if (const std::optional<Halves> halves = BestCut(widest)) {
        widest = halves->first;
        boxes.push_back(halves->second);
      } else {
        // A box that can't be cut is marked as having no spread. Otherwise it would be chosen
        // again forever.
        widest.variance = 0;
      }
    }
    return boxes;
  }

 private:
  // The histograms are cleared first, because a half starts as a copy of its parent and still has
  // the parent's counts.
  void CountBins(Box& box) const {
    for (Axis& axis : box.axes) axis.histogram = {};
    ForEachCell(box, [&](int red, int green, int blue) {
      const int64_t count = counts_[BoxQuantizer::Cell(red, green, blue)];
      box.axes[0].histogram[red] += count;
      box.axes[1].histogram[green] += count;
      box.axes[2].histogram[blue] += count;
    });
  }

  // The spread per channel is the sum of squares minus mean² times the pixel count. Two pixels in
  // bins 1 and 3 have mean 2 and give 10 - 8 = 2; in an image of 4 pixels that counts as 0.5. The
  // box must not be empty.
  void Measure(Box& box) const {
    const auto pixels = static_cast<double>(box.pixels);
    double variance = 0;
    for (Axis& axis : box.axes) {
      int64_t sum = 0;
      int64_t squares = 0;
      for (int bin = axis.low; bin < axis.high; ++bin) {
        sum += axis.histogram[bin] * bin;
        squares += axis.histogram[bin] * bin * bin;
      }
      axis.mean = static_cast<double>(sum) / pixels;
      variance += static_cast<double>(squares) - axis.mean * axis.mean * pixels;
    }
    box.variance = variance / static_cast<double>(pixels_);
  }

  std::optional<Halves> Cut(const Box& box, size_t channel) const {
    const auto [lastBin, below] = FindCut(box.axes[channel], box.pixels);
    if (below == 0 || below == box.pixels) return std::nullopt;

    Box first = box;
    first.pixels = below;
    first.axes[channel].high = lastBin + 1;
    CountBins(first);

    // The lower bound of the second half is not set here. Subtracting the first half empties the
    // bins up to lastBin, and ShrinkToOccupiedBins then moves the bound past them.
    Box second = box;
    second.pixels -= below;
    // Subtracting gives the second half's histograms without another walk over its cells.
    for (size_t c = 0; c < box.axes.size(); ++c) {
      for (int bin = 0; bin < kBins; ++bin)
        second.axes[c].histogram[bin] -= first.axes[c].histogram[bin];
    }

    for (Box* half : {&first, &second}) {
      ShrinkToOccupiedBins(*half);
      Measure(*half);
    }
    return Halves{first, second};
  }

  // Tries all three channels and keeps the cut whose halves have the least variance together. On a
  // tie the earlier channel wins, and no result means that no channel could be cut.
  std::optional<Halves> BestCut(const Box& box) const {
    const auto score = [](const Halves& cut) { return cut.first.variance + cut.second.variance; };
    std::optional<Halves> best;
    for (size_t channel = 0; channel < box.axes.size(); ++channel) {
      const std::optional<Halves> cut = Cut(box, channel);
      if (cut && (!best || score(*cut) < score(*best))) best = cut;
    }
    return best;
  }

  int64_t pixels_;
  std::vector<int64_t> counts_ = std::vector<int64_t>(kCells);
};

}  // namespace

// Palette entries beyond the number of boxes are left as they were. Cells outside every box hold
// no pixel of this image, since boxes shrink only past empty bins.
BoxQuantizer::BoxQuantizer(const TKvBitmap& bitmap, std::span<TRGBPixel> palette)
    : boxOfCell_(kCells) {
  const std::vector<Box> boxes = ColorCube(bitmap).SplitInto(std::min(palette.size(), kMaxBoxes));
  // The mean is rounded to a whole bin before it is scaled to 8 bits, so 12.4 gives 96 and 31
  // gives 248.
  const auto level = [](const Axis& axis) { return static_cast<uint8_t>(Round(axis.mean) * 8); };
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& box = boxes[i];
    palette[i] = MakeRGBPixel(level(box.axes[0]), level(box.axes[1]), level(box.axes[2]));
    ForEachCell(box, [&](int red, int green, int blue) {
      boxOfCell_[Cell(red, green, blue)] = static_cast<uint8_t>(i);
    });
  }
}

}  // namespace kovra
