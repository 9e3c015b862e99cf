// The engines that pick or count source pixels instead of weighting them.
#include <numeric>

#include "model/bit_rows.h"
#include "model/rgb_rows.h"
#include "proc/gather.h"
#include "proc/resampling/engines.h"

namespace kovra {
namespace {

// The source pixel in which each destination pixel begins.
std::vector<int> NearestMap(int sourceLength, int destLength) {
  // From 10 pixels to 4 the step is 2.5 and the map 0, 2, 5, 7. The entries never decrease, which
  // the callers rely on when they compare or span neighbouring entries.
  const double step = static_cast<double>(sourceLength) / destLength;
  std::vector<int> map(static_cast<size_t>(destLength));
  for (int i = 0; i < destLength; ++i) map[i] = Trunc(step * i);
  return map;
}

// Marks the columns whose pixel is light, or dark, in all three channels.
void MarkWinners(ByteSpan marks, std::span<const TRGBPixel> row, bool whiteWins) {
  // The dark test below needs this to be a power of two: the combined bits stay below 128 exactly
  // when each channel does. A channel of exactly 128 is neither light nor dark.
  constexpr uint8_t kMiddle = 128;
  // Marks are only ever added, so calls for several rows accumulate until the caller clears them.
  uint8_t* mark = marks.data();
  if (whiteWins) {
    for (const TRGBPixel pixel : row) {
      *mark++ |= std::min({pixel.Red, pixel.Green, pixel.Blue}) > kMiddle;
    }
  } else {
    for (const TRGBPixel pixel : row) *mark++ |= (pixel.Red | pixel.Green | pixel.Blue) < kMiddle;
  }
}

struct Box {
  int first;
  int last;
};

// From `before` pixels ahead of each destination pixel's place to `after` pixels behind it.
std::vector<Box> CenteredBoxes(int origin, int sourceLength, int destLength, double step,
                               double before, double after) {
  const auto inside = [&](double offset) {
    // The clamp keeps boxes near the borders inside the source.
    return std::clamp(origin + Trunc(offset), 0, sourceLength - 1);
  };
  std::vector<Box> boxes(destLength);
  for (int i = 0; i < destLength; ++i) {
    // With 10 pixels to 5, origin 0, step 2 and 1 on either side, the boxes are 0 to 1, 1 to 3,
    // and so on up to 7 to 9. Both ends count, so neighbours share a pixel.
    boxes[i] = {inside(step * i - before), inside(after + step * i)};
  }
  return boxes;
}

}  // namespace

void ResampleNearest(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress) {
  if (!PrepareResult(source, dest, source.GetPixelFormat())) return;
  if (source.GetPixelFormat() == kv8p) dest.SetPalette(source.Palette());

  const std::vector<int> columns = NearestMap(source.GetWidth(), dest.GetWidth());
  const std::vector<int> rows = NearestMap(source.GetHeight(), dest.GetHeight());
  Bytes stretched(static_cast<size_t>(CalcRowLen(dest.GetWidth(), source.GetBitCount(), 8)));
  RowProgress reports(progress, dest.GetHeight() + 0.5);
  for (int y = 0; y < dest.GetHeight(); ++y) {
    // When enlarging, several destination rows come from the same source row. The stretched row is
    // kept, so it is gathered only once for them.
    if (y == 0 || rows[y] != rows[y - 1]) {
      const ConstByteSpan row = source.Row(rows[y]);
      if (dest.GetWidth() == source.GetWidth()) {
        CopyBytes(stretched, row);
      } else {
        GatherPixels(stretched, row.data(), columns, source.GetBitCount());
      }
    }
    CopyBytes(dest.Row(y), stretched);
    reports.Report(y);
  }
}

void ProjectToBW(const TKvBitmap& source, TKvBitmap& dest, bool whiteWins,
                 TKvProgressRecord& progress) {
  if (!PrepareResult(source, dest, kv1g)) return;

  // A box reaches from the place of the pixel before to the pixel's own, both included.
  const std::vector<int> columns = NearestMap(source.GetWidth(), dest.GetWidth());
  const std::vector<int> rows = NearestMap(source.GetHeight(), dest.GetHeight());
  RgbRows colors(source);
  Bytes marks(static_cast<size_t>(source.GetWidth()));
  RowProgress reports(progress, dest.GetHeight() + 0.5);
  for (int y = 0; y < dest.GetHeight(); ++y) {
    std::fill(marks.begin(), marks.end(), 0);
    // With the row map 0, 2, 5, 7, destination row 2 looks at source rows 2 to 5. Row 0 has no
    // predecessor and looks at its own row alone.
    for (int row = rows[std::max(y - 1, 0)]; row <= rows[y]; ++row) {
      MarkWinners(marks, colors[row], whiteWins);
    }
    PackRowBits(dest.Row(y), dest.GetWidth(), [&](int x) {
      int marked = 0;
      for (int i = columns[std::max(x - 1, 0)]; i <= columns[x]; ++i) marked |= marks[i];
      // A mark means that the winning colour was found. If white wins, a marked pixel becomes 1;
      // if black wins, a marked pixel becomes 0 and an unmarked one 1.
      return (marked != 0) == whiteWins;
    });
    reports.Report(y);
  }
}

void Resample1BitAveraged(const TKvBitmap& source, Rect part, TKvBitmap& dest) {
  part = part.ClippedTo(source.GetSize());
  // The destination is left untouched when the source is not 1-bit or the part lies outside it.
  if (source.GetPixelFormat() != kv1g || part.IsEmpty()) return;
  if (!PrepareResult(source, dest, kv24RGB)) return;

  const double stepX = static_cast<double>(part.Width()) / dest.GetWidth();
  const double stepY = static_cast<double>(part.Height()) / dest.GetHeight();
  const std::vector<Box> columns =
      CenteredBoxes(part.left, source.GetWidth(), dest.GetWidth(), stepX, stepX / 2, stepX / 2);
  std::vector<Box> rows = CenteredBoxes(part.top, source.GetHeight(), dest.GetHeight(), stepY,
                                        stepY / 2, Trunc(stepY) / 2.0);
  // Half a step above the first row could reach over the top of the part, so the first box is made
  // to begin at the part itself.
  rows.front().first = part.top;

  // The boxes run from left to right, so the last one ends furthest right and no column beyond it
  // has to be unpacked.
  Bytes bits(static_cast<size_t>(columns.back().last) + 1);
  // Counts per column are integers because a tall box can hold more than 255 set bits.
  std::vector<int> setBits(bits.size());
  for (int y = 0; y < dest.GetHeight(); ++y) {
    std::fill(setBits.begin(), setBits.end(), 0);
    for (int row = rows[y].first; row <= rows[y].last; ++row) {
      UnpackSamples(bits, source.Row(row), 1);
      std::transform(bits.begin(), bits.end(), setBits.begin(), setBits.begin(), std::plus());
    }
    const double height = rows[y].last - rows[y].first + 1;
    TRGBPixel* out = dest.Pixels<TRGBPixel>(y).data();
    for (const Box box : columns) {
      // Summing the column counts over the width gives the set bits of the whole box. With 4 set
      // out of 3 by 3 the level is 255 * 4 / 9, cut to 113.
      const double set = std::accumulate(&setBits[box.first], &setBits[box.last] + 1, 0.0);
      *out++ = GrayPixel(ClampByte(Trunc(255 * set / (height * (box.last - box.first + 1)))));
    }
  }
}

}  // namespace kovra
