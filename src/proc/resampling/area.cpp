// The engine of rfBilinear and rfBicubic: each pixel is the mean over the area that it covers.
#include <limits>

#include "proc/resampling/engines.h"
#include "proc/resampling/kernels.h"
#include "proc/row_window.h"

namespace kovra {
namespace {

// Boundaries closer than this count as one.
constexpr double kBoundaryTolerance = 1e-4;

// Keeps rounding errors from turning a whole number, such as white, into the one below it.
constexpr double kRoundingSlack = 1e-6;

// Chosen for each direction on its own: one that does not grow gets kNone and is purely averaged.
enum class Interpolation : uint8_t { kNone, kLinear, kCubic };

// The stretch between two boundaries of source or destination pixels.
struct Piece {
  int source;
  double length;    // In source pixels.
  double fraction;  // Where in its source pixel it ends.
  bool endsDest;
};

// Walks the source and destination boundaries together and cuts at whichever comes first. For 3
// source pixels on 2 destination pixels the step is 1.5, and the pieces are pixel 0 with length 1,
// pixel 1 with 0.5 (ends the first destination pixel), pixel 1 with 0.5, and pixel 2 with 1 (ends
// the second).
std::vector<Piece> CutIntoPieces(int sourceLength, int destLength) {
  const double step = static_cast<double>(sourceLength) / destLength;
  std::vector<Piece> pieces;
  double position = 0;
  for (int source = 0, dest = 0; dest < destLength;) {
    const double destEnd = (dest + 1) * step;
    // On a tie the destination pixel ends first. Without the tolerance, a rounding error in the
    // last boundary could begin a piece one pixel beyond the source.
    const bool endsDest = source + 1 + kBoundaryTolerance >= destEnd;
    const double end = endsDest ? destEnd : source + 1;
    // After an exact tie the source boundary lies where the last piece ended, and the empty piece
    // between them is dropped.
    if (end != position) pieces.push_back({source, end - position, end - source, endsDest});
    position = end;
    ++(endsDest ? dest : source);
  }
  return pieces;
}

// Builds one destination row at a time. Add must get the row pieces from top to bottom, and Finish
// must follow each piece that ends a destination row. The source is held by reference and must
// outlive the engine.
template <class Sample, int kChannels>
class AreaEngine {
 public:
  // The members are initialized in the order of their declaration, which matters here: cells_
  // needs columns_, and window_ and sums_ need cells_. area_ is the number of source pixels for
  // each destination pixel, so 300 x 200 brought to 100 x 100 gives 6.
  AreaEngine(const TKvBitmap& source, Size size, Interpolation enlarging)
      : source_(source),
        across_(size.width > source.GetWidth() ? enlarging : Interpolation::kNone),
        down_(size.height > source.GetHeight() ? enlarging : Interpolation::kNone),
        columns_(CutIntoPieces(source.GetWidth(), size.width)),
        area_(static_cast<double>(source.GetSize().Area()) / static_cast<double>(size.Area())),
        cells_(across_ == Interpolation::kNone ? source.GetWidth()
                                               : static_cast<int>(columns_.size())),
        window_(cells_, kWindowRows, kChannels * 64),
        sums_(static_cast<size_t>(cells_) * kChannels) {
    if (across_ != Interpolation::kCubic) return;
    for (const Piece& column : columns_) cubics_.emplace_back(column.fraction);
  }

  void Add(const Piece& row) {
    const double height = row.length;
    const double f = row.fraction;
    // With no interpolation at all the cells would equal the samples, so the source row is read
    // directly.
    if (down_ == Interpolation::kNone && across_ == Interpolation::kNone) {
      const Sample* at = SourceRow(row.source);
      return Accumulate([=](size_t i) { return height * at[i]; });
    }
    const double* at = Cells(row.source);
    if (down_ == Interpolation::kNone) return Accumulate([=](size_t i) { return height * at[i]; });

    const double* below = Cells(row.source + 1);
    if (down_ == Interpolation::kLinear) {
      // The piece counts with the value at its lower end: 100 above 200 with a fraction of 0.5
      // gives 150, times the height.
      return Accumulate([=](size_t i) { return height * (at[i] + f * (below[i] - at[i])); });
    }
    const double* above = Cells(row.source - 1);
    const double* further = Cells(row.source + 2);
    const CubicWeight cubic(f);
    const double max = max_;
    Accumulate(
        [=](size_t i) { return height * cubic(above[i], at[i], below[i], further[i], 0, max); });
  }

  void Finish(Sample* out) {
    const double scale = 1 / area_;
    const bool cellPerPiece = across_ != Interpolation::kNone;
    const double* sums = sums_.data();
    std::array<double, kChannels> totals{};
    for (int piece = 0; const Piece& column : columns_) {
      // Interpolated columns have a cell for each piece. Otherwise two pieces can share the cell
      // of a source pixel that a boundary cuts: sums of 10, 20 and 60 over a height of 1, brought
      // to 2 pixels, give (10 + 0.5 * 20) / 1.5 and (0.5 * 20 + 60) / 1.5, stored as 13 and 46.
      const double* cell = sums + (cellPerPiece ? piece++ : column.source) * kChannels;
      for (int c = 0; c < kChannels; ++c) totals[c] += column.length * cell[c];
      if (!column.endsDest) continue;
      for (const double total : totals) *out++ = ToSample(total * scale);
      totals = {};
    }
    // The next destination row starts again from zero.
    std::fill(sums_.begin(), sums_.end(), 0.0);
  }

 private:
  // The cubic case of Add reads four neighbouring rows at once.
  static constexpr int kWindowRows = 4;
  static constexpr int kMax = std::numeric_limits<Sample>::max();

  static Sample ToSample(double value) {
    return static_cast<Sample>(std::clamp(Trunc(value + kRoundingSlack), 0, kMax));
  }

  template <class Value>
  void Accumulate(Value value) {
    double* sums = sums_.data();
    for (size_t i = 0, count = sums_.size(); i < count; ++i) sums[i] += value(i);
  }

  const Sample* SourceRow(int y) const {
    return reinterpret_cast<const Sample*>(source_.GetScanline(y));
  }

  // A source row after the horizontal interpolation.
  const double* Cells(int y) {
    const auto make = [&](int row, uint8_t* cells) {
      Interpolate(SourceRow(row), reinterpret_cast<double*>(cells));
    };
    // Rows beyond the top or bottom edge repeat the edge row, so Add may ask for row - 1 or row +
    // 2 without a check.
    return reinterpret_cast<const double*>(
        window_.Row(std::clamp(y, 0, source_.GetHeight() - 1), make));
  }

  void Interpolate(const Sample* row, double* cells) const {
    // Reached when only the rows are interpolated; the samples are merely widened to double.
    if (across_ == Interpolation::kNone) {
      std::copy_n(row, sums_.size(), cells);
      return;
    }
    const int last = source_.GetWidth() - 1;
    // Columns beyond either edge repeat the edge pixel, as the rows do in Cells.
    const auto pixel = [&](int x) { return row + std::clamp(x, 0, last) * kChannels; };
    for (size_t i = 0; i < columns_.size(); ++i) {
      const int x = columns_[i].source;
      const Sample* at = pixel(x);
      const Sample* next = pixel(x + 1);
      if (across_ == Interpolation::kLinear) {
        const double k = columns_[i].fraction;
        for (int c = 0; c < kChannels; ++c) *cells++ = at[c] + k * (next[c] - at[c]);
        continue;
      }
      const Sample* before = pixel(x - 1);
      const Sample* further = pixel(x + 2);
      const CubicWeight cubic = cubics_[i];
      // Cubic cells are cut to whole sample values before the rows are weighted, while linear ones
      // keep their fractions.
      for (int c = 0; c < kChannels; ++c) {
        *cells++ = Trunc(cubic(before[c], at[c], next[c], further[c], 0, max_) + kRoundingSlack);
      }
    }
  }

  const TKvBitmap& source_;
  Interpolation across_;
  Interpolation down_;
  std::vector<Piece> columns_;
  std::vector<CubicWeight> cubics_;
  double area_;
  double max_ = kMax;
  int cells_;  // One for each piece where columns are interpolated, else for each source pixel.
  RowWindow window_;
  std::vector<double> sums_;  // Of the cells, over the height of the row in the making.
};

}  // namespace

void ResampleArea(const TKvBitmap& source, TKvBitmap& dest, bool bicubic,
                  TKvProgressRecord& progress) {
  const TKvPixelFormat format = source.GetPixelFormat();
  if (!PrepareResult(source, dest, format)) return;

  WithSampleLayout(format, [&]<class Sample, int kChannels>(SampleLayout<Sample, kChannels>) {
    AreaEngine<Sample, kChannels> engine(source, dest.GetSize(),
                                         bicubic ? Interpolation::kCubic : Interpolation::kLinear);
    int y = 0;
    for (const Piece& row : CutIntoPieces(source.GetHeight(), dest.GetHeight())) {
      engine.Add(row);
      if (!row.endsDest) continue;
      // `y` moves on here, so the report below counts finished rows and the last one gives 100.
      engine.Finish(reinterpret_cast<Sample*>(dest.GetScanline(y++)));
      progress.Report(Trunc(static_cast<double>(y) / dest.GetHeight() * 100));
    }
  });
}

}  // namespace kovra
