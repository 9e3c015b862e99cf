/*
 * Selects pixels whose colour is near a seed's, and can turn a connected region into a polygon.
 * ConnectedRuns serves both MagicWandFill and MagicWandPolygon: it flood fills over rows of bits
 * that OpenPixels prepares, clearing what it takes. The fill writes the runs to the caller's mask;
 * the polygon draws them into a mask of their bounding box, which OutlineTracer walks around
 * before the corners are scaled back to bitmap coordinates. SelectSimilarColors tests each pixel
 * directly instead.
 */
#include "proc/magic_wand.h"

#include <cstdlib>
#include <limits>
#include <unordered_set>

#include "model/bit_rows.h"
#include "model/rgb_rows.h"

namespace kovra {
namespace {

// Channels are compared one by one, not summed: with tolerance 10 a red of 100 accepts 90 to 110.
// A negative tolerance matches nothing, not even the seed.
struct ColorMatch {
  TRGBPixel color;
  int tolerance;

  bool operator()(TRGBPixel pixel) const {
    return std::abs(pixel.Red - color.Red) <= tolerance &&
           std::abs(pixel.Green - color.Green) <= tolerance &&
           std::abs(pixel.Blue - color.Blue) <= tolerance;
  }
};

// The pixels of a row from `left` up to `right`.
struct Run {
  int y;
  int left;
  int right;
};

// The matching pixels that are still to be filled. A row is looked at when the fill first meets it.
class OpenPixels {
 public:
  OpenPixels(const TKvBitmap& bitmap, ColorMatch matches)
      : colors_(bitmap), matches_(matches), rows_(static_cast<size_t>(bitmap.GetHeight())) {}

  ByteSpan operator[](int y) {
    Bytes& bits = rows_[y];
    // Empty marks a row that is not packed yet. A packed row keeps its bytes even when all its
    // bits are cleared, so filled pixels never open again.
    if (bits.empty()) {
      const std::span<const TRGBPixel> row = colors_[y];
      bits.resize(CeilDiv(row.size(), 8));
      PackRowBits(bits, static_cast<int>(row.size()), [&](int x) { return matches_(row[x]); });
    }
    return bits;
  }

 private:
  RgbRows colors_;
  ColorMatch matches_;
  std::vector<Bytes> rows_;
};

// The matching pixels that can be reached from the seed without a diagonal step.
std::vector<Run> ConnectedRuns(const TKvBitmap& bitmap, Point seed, int tolerance) {
  const Size size = bitmap.GetSize();
  if (bitmap.IsEmpty() || !size.Contains(seed.x, seed.y)) return {};
  OpenPixels open(bitmap, {bitmap.GetPixelRGB(seed.x, seed.y), tolerance});

  std::vector<Run> runs;
  // Takes each open run that has a pixel within the span and extends it past the span's ends if
  // need be. For set bits 3 to 6 and a span from 5, left goes back to 3, x goes on to 7, and {y,
  // 3, 7} is recorded.
  const auto fillTouching = [&](Run span) {
    if (span.y < 0 || span.y >= size.height) return;
    const ByteSpan row = open[span.y];
    for (int x = span.left; x < span.right; ++x) {
      if (!GetRowBit(row.data(), x)) continue;
      int left = x;
      while (left > 0 && GetRowBit(row.data(), left - 1)) --left;
      while (x < size.width && GetRowBit(row.data(), x)) ++x;
      // Each pixel thus joins only one run, which also brings the loop over the runs to an end.
      FillRowBits(row, left, x, false);
      runs.push_back({span.y, left, x});
    }
  };
  fillTouching({seed.y, seed.x, seed.x + 1});
  for (size_t next = 0; next < runs.size(); ++next) {
    // A copy, because fillTouching appends to runs and may move its elements.
    const Run run = runs[next];
    fillTouching({run.y - 1, run.left, run.right});
    fillTouching({run.y + 1, run.left, run.right});
  }
  return runs;
}

Rect RectOf(Run run, bool expand) {
  const int rim = expand ? 1 : 0;
  return {run.left - rim, run.y - rim, run.right + rim, run.y + 1 + rim};
}

Rect BoundingBox(std::span<const Run> runs) {
  Rect box = RectOf(runs.front(), false);
  for (const Run run : runs) {
    box = {std::min(box.left, run.left), std::min(box.top, run.y), std::max(box.right, run.right),
           std::max(box.bottom, run.y + 1)};
  }
  return box;
}

// Walks around a region on a grid of four by four cells for each pixel, so that the path finds its
// way through every gap. It follows the cells that touch the region from outside.
class OutlineTracer {
 public:
  // In a gap one pixel wide, the cells along its two walls are numbers 0 and 3, far enough apart
  // for the path to go in by one side and out by the other.
  static constexpr int kCells = 4;

  explicit OutlineTracer(const TKvMask& region) : region_(region) {}

  // The cells at which the path begins or turns.
  std::vector<Point> Corners() {
    const Point start = StartCell();
    corners_ = {start};
    Visit(start);

    Point heading = kFirstHeading;
    for (;;) {
      // One round can take two steps: straight on if possible, then the first open direction by
      // preference. Each step uses up an open cell, so the walk ends.
      if (IsOpen(AddPoint(at_, heading))) Step(heading);
      const auto* next = std::find_if(std::begin(kDirections), std::end(kDirections),
                                      [&](Point step) { return IsOpen(AddPoint(at_, step)); });
      if (next == std::end(kDirections)) break;
      heading = *next;
      Step(heading);
    }

    // Stepping back onto the start records the last cell if the path turns there.
    const Point closing = SubtractPoint(start, at_);
    if (std::abs(closing.x) <= 1 && std::abs(closing.y) <= 1) Step(closing);
    return corners_;
  }

 private:
  // In order of preference, the straight ones first.
  static constexpr Point kDirections[] = {{1, 0},  {0, -1},  {-1, 0}, {0, 1},
                                          {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
  static constexpr Point kFirstHeading = kDirections[4];

  static int64_t Key(Point cell) { return (int64_t{cell.y} << 32) + cell.x; }

  // Negative cells are ruled out before the division, since -1 / 4 is 0 and would count as the
  // first pixel.
  bool IsInside(Point cell) const {
    return cell.x >= 0 && cell.y >= 0 && region_.IsPixelSet(cell.x / kCells, cell.y / kCells);
  }

  // Only the four straight neighbours count, so a cell that meets the region just at a corner is
  // not open and the path passes it diagonally.
  bool IsOpen(Point cell) const {
    const auto touches = [&](Point step) { return IsInside(AddPoint(cell, step)); };
    return !IsInside(cell) && std::any_of(kDirections, kDirections + 4, touches) &&
           !visited_.contains(Key(cell));
  }

  // The first of the open cells that are nearest to the top left corner.
  Point StartCell() const {
    Point start;
    // The squared distance found so far also bounds both loops. On a tie the first cell in row
    // order stays.
    int64_t nearest = std::numeric_limits<int64_t>::max();
    for (int64_t y = 0; y <= region_.Height() * kCells && y * y < nearest; ++y) {
      for (int64_t x = 0; x <= region_.Width() * kCells && x * x + y * y < nearest; ++x) {
        const Point cell{static_cast<int>(x) - 1, static_cast<int>(y) - 1};
        if (!IsOpen(cell)) continue;
        start = cell;
        nearest = x * x + y * y;
      }
    }
    return start;
  }

  void Visit(Point cell) {
    at_ = cell;
    visited_.insert(Key(cell));
  }

  void Step(Point step) {
    // The first step adds nothing, as Corners has already stored the start.
    if (lastStep_ && step != *lastStep_) corners_.push_back(at_);
    lastStep_ = step;
    Visit(AddPoint(at_, step));
  }

  const TKvMask& region_;
  std::unordered_set<int64_t> visited_;
  std::vector<Point> corners_;
  Point at_;
  std::optional<Point> lastStep_;
};

}  // namespace

void MagicWandFill(const TKvBitmap& bitmap, Point seed, bool expand, int tolerance, TKvMask& mask,
                   int value) {
  for (const Run run : ConnectedRuns(bitmap, seed, tolerance)) {
    const Rect rect = RectOf(run, expand).ClippedTo(bitmap.GetSize());
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) mask.SetPixel(x, y, value);
    }
  }
}

void SelectSimilarColors(const TKvBitmap& bitmap, Point seed, int tolerance, TKvMask& mask,
                         int value) {
  if (bitmap.IsEmpty() || !bitmap.GetSize().Contains(seed.x, seed.y)) return;
  const ColorMatch matches{bitmap.GetPixelRGB(seed.x, seed.y), tolerance};
  RgbRows colors(bitmap);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; const TRGBPixel pixel : colors[y]) {
      if (matches(pixel)) mask.SetPixel(x, y, value);
      ++x;
    }
  }
}

std::vector<Point> MagicWandPolygon(const TKvBitmap& bitmap, Point seed, bool expand,
                                    int tolerance) {
  const std::vector<Run> runs = ConnectedRuns(bitmap, seed, tolerance);
  if (runs.empty()) return {};

  const Rect box = BoundingBox(runs);
  TKvMask region;
  region.Allocate(box.Width(), box.Height(), 1);
  for (const Run run : runs) {
    const Run inBox{run.y - box.top, run.left - box.left, run.right - box.left};
    // Clipped to the box, the rim can fill only notches and holes within it.
    const Rect rect = RectOf(inBox, expand).ClippedTo(box.GetSize());
    for (int y = rect.top; y < rect.bottom; ++y) region.SetRun(1, rect.left, rect.right - 1, y);
  }

  // A cell just before a pixel and one just after it give the pixel's two edges.
  std::vector<Point> outline = OutlineTracer(region).Corners();
  for (Point& corner : outline) {
    // For a single pixel the corners lie at cells -1, 0, 3 and 4: the first two give edge 0, the
    // others edge 1. A point can therefore appear twice in a row.
    corner = {box.left + (corner.x + 1) / OutlineTracer::kCells,
              box.top + (corner.y + 1) / OutlineTracer::kCells};
  }
  return outline;
}

}  // namespace kovra
