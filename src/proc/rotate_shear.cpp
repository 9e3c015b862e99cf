#include <cmath>
#include <numbers>
#include <vector>

#include "proc/quarter_turn.h"
#include "proc/raw_pixel.h"
#include "proc/rotate_samplers.h"

namespace kovra {
namespace {

constexpr int kWeightOne = 4096;

// How far a shear moves one line: to the nearest pixel, and the rest as a weight of either sign.
struct Shift {
  int offset;
  int weight;
};

// The three shears of a rotation by at most 45 degrees: along the rows, the columns and the rows.
struct Shears {
  Shears(Size size, double angle) {
    const double theta = angle * std::numbers::pi / 180;
    const double tanHalf = std::abs(std::sin(theta / 2) / std::cos(theta / 2));
    const double sine = std::abs(std::sin(theta));

    // Each shear grows the image by more than its content needs; the excess is cut at both ends.
    const int width1 = Round(size.height * tanHalf + size.width + 1);
    const int cutRows = Round((width1 - size.width) * sine);
    const int height1 = Round(sine * width1 + size.height + 1);
    const int cutColumns = Round(tanHalf * (height1 - size.height - cutRows));
    result.height = height1 - 2 * cutRows;
    result.width = Round(tanHalf * result.height + width1 + 1 - 2 * cutColumns);

    first = Shifts(size.height, tanHalf, theta > 0, 0, Trunc);
    second = Shifts(width1, sine, theta < 0, cutRows, Round);
    third = Shifts(result.height, tanHalf, theta > 0, cutColumns, Round);
  }

  static std::vector<Shift> Shifts(int lines, double slope, bool growing, int cut,
                                   int (*toInteger)(double)) {
    std::vector<Shift> shifts(lines);
    for (int line = 0; line < lines; ++line) {
      const double distance = (growing ? line : lines - line) * slope;
      const int whole = Round(distance);
      shifts[line] = {whole - cut, toInteger((distance - whole) * kWeightOne)};
    }
    return shifts;
  }

  Size result;
  std::vector<Shift> first, second, third;
};

// An image in memory, which is turned by changing how it is walked.
struct TurnedView {
  void TurnCounterClockwise() {
    *this = {
        origin + (size.width - 1) * columnStep, rowStep, -columnStep, {size.height, size.width}};
  }

  const uint8_t* origin;
  ptrdiff_t columnStep;
  ptrdiff_t rowStep;
  Size size;
};

// Follows each pixel of the result back through the shears, so that they need no images between.
template <class Pixel, bool kAntiAlias>
class Shearer {
 public:
  Shearer(TurnedView source, const Shears& shears, TRGBPixel background)
      : source_(source), shears_(shears), line_(shears.second.size()) {
    std::memcpy(&background_, &background, sizeof background_);
  }

  void MakeRow(int y, std::span<Pixel> row) {
    const auto length = static_cast<int>(line_.size());
    for (int x = 0; x < length; ++x) {
      line_[x] = Shifted(y, shears_.second[x], source_.size.height,
                         [&](int sourceY) { return AfterFirstShear(x, sourceY); });
    }
    for (int x = 0; Pixel & pixel : row) {
      pixel = Shifted(x++, shears_.third[y], length, [&](int at) { return line_[at]; });
    }
  }

 private:
  Pixel AfterFirstShear(int x, int y) const {
    const uint8_t* row = source_.origin + y * source_.rowStep;
    return Shifted(x, shears_.first[y], source_.size.width, [&](int at) {
      return *reinterpret_cast<const Pixel*>(row + at * source_.columnStep);
    });
  }

  // The pixel at `position` of a shifted line, of which `line` gives `length` pixels.
  template <class Line>
  Pixel Shifted(int position, Shift shift, int length, Line line) const {
    const int at = position - shift.offset;
    const bool closesLine = kAntiAlias && at == length && shift.weight > 0;
    if ((at < 0 || at >= length) && !closesLine) return background_;

    Pixel pixel = closesLine ? background_ : line(at);
    if constexpr (kAntiAlias) {
      const Pixel previous = at > 0 ? line(at - 1) : background_;
      for (size_t i = 0; i < pixel.size(); ++i) {
        const int sum = previous[i] * shift.weight + pixel[i] * (kWeightOne - shift.weight);
        pixel[i] = ClampByte((sum + kWeightOne / 2) / kWeightOne);
      }
    }
    return pixel;
  }

  TurnedView source_;
  const Shears& shears_;
  Pixel background_;
  std::vector<Pixel> line_;
};

template <class Pixel>
void Shear(TurnedView source, const Shears& shears, bool antiAlias, TRGBPixel background,
           TKvBitmap& dest, TKvProgressRecord& progress) {
  const auto makeRows = [&](auto shearer) {
    RowProgress rows(progress, dest.GetHeight());
    for (int y = 0; y < dest.GetHeight(); ++y) {
      shearer.MakeRow(y, dest.Pixels<Pixel>(y));
      rows.Report(y);
    }
  };
  if (antiAlias) {
    makeRows(Shearer<Pixel, true>(source, shears, background));
  } else {
    makeRows(Shearer<Pixel, false>(source, shears, background));
  }
}

}  // namespace

TKvBitmap ShearedCopy(const TKvBitmap& source, double angle, bool antiAlias, TRGBPixel background,
                      TKvProgressRecord& progress) {
  double rest = Trunc(angle * 1000) / 1000.0;
  int quarters = 0;
  for (; rest > 45; rest -= 90) ++quarters;
  for (; rest < -45; rest += 90) --quarters;
  const Turn turn = TurnOfQuarters(quarters);
  if (rest == 0) return TurnedCopy(source, turn);

  const ConstRowBand rows = source.Band(0, source.GetHeight());
  TurnedView view{rows[0], source.GetBitCount() / 8, rows.Stride(), source.GetSize()};
  for (int i = 0; i < static_cast<int>(turn); ++i) view.TurnCounterClockwise();

  const Shears shears(view.size, rest);
  TKvBitmap dest = source.NewLike(shears.result, source.GetPixelFormat());
  const auto shear = source.GetPixelFormat() == kv24RGB ? Shear<RawPixel<3>> : Shear<RawPixel<1>>;
  shear(view, shears, antiAlias, background, dest, progress);
  return dest;
}

}  // namespace kovra
