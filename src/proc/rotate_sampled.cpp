/*
 * Turns an image by a free angle by asking, for each pixel of the new canvas, which point of the
 * source lands there. NearestCopy first puts the answers into two tables, one for columns and one
 * for rows, then fills the canvas with background and copies whole pixels over it.
 * InterpolatedCopy works out the point for each pixel and blends the neighbours around it, with
 * the background colour standing in for neighbours outside the source. Both return a new bitmap
 * and leave the source as it is.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "model/bit_rows.h"
#include "proc/raw_pixel.h"
#include "proc/rotate_samplers.h"

namespace kovra {
namespace {

// Interpolator::Sample relies on this width. A coordinate between -1 and 0 truncates to 0 and
// would leave a negative fraction, but less the frame it is -3, which Sample answers with
// background.
constexpr int kFrameWidth = 3;

Size AtLeastOnePixel(int width, int height) { return {std::max(width, 1), std::max(height, 1)}; }

// A rotation about the centre of an image that lies in a frame of background. Source coordinates
// count from the frame's corner; the result has a frame of the same width taken off.
struct FramedRotation {
  FramedRotation(Size size, double angle, int frame)
      : sine(std::sin(angle * std::numbers::pi / 180)),
        cosine(std::cos(angle * std::numbers::pi / 180)) {
    const double right = size.width + 2.0 * frame - 1;
    const double bottom = size.height + 2.0 * frame - 1;
    // Lengths run between the centres of the outer pixels. For 100 x 50 pixels, 30 degrees and a
    // frame of 3, right is 105 and bottom 55, so the framed canvas is 118 x 100 and the result 112
    // x 94.
    const int width = Round(std::abs(cosine) * right + std::abs(sine) * bottom);
    const int height = Round(std::abs(sine) * right + std::abs(cosine) * bottom);
    result = AtLeastOnePixel(width - 2 * frame, height - 2 * frame);
    sourceCenterX = right / 2;
    sourceCenterY = bottom / 2;
    // Counted from the result's own corner: (118 - 1) / 2 - 3 = 55.5, the middle of 112 columns.
    centerX = (width - 1) / 2.0 - frame;
    centerY = (height - 1) / 2.0 - frame;
  }

  // Where column x of the result's middle row lies in the source, and what row y adds to that.
  double ColumnX(int x) const { return sourceCenterX + cosine * (x - centerX); }
  double ColumnY(int x) const { return sourceCenterY + sine * (x - centerX); }
  double RowX(int y) const { return -sine * (y - centerY); }
  double RowY(int y) const { return cosine * (y - centerY); }

  double sine, cosine;
  Size result;
  double sourceCenterX, sourceCenterY;
  double centerX, centerY;
};

// ---- The nearest pixel

// Pixel (x, y) of the result is the source's pixel at columns[x] + rows[y].
struct NearestMap {
  std::vector<Point> columns;
  std::vector<Point> rows;
};

NearestMap FramedMap(Size size, double angle, int frame) {
  const FramedRotation rotation(size, angle, frame);
  NearestMap map;
  for (int x = 0; x < rotation.result.width; ++x) {
    // Column and row parts are truncated apart, so that two short tables serve the whole canvas.
    // The sum can be a pixel off from truncating once: 1.6 + 1.6 gives 2, not 3.
    map.columns.push_back({Trunc(rotation.ColumnX(x)) - frame, Trunc(rotation.ColumnY(x)) - frame});
  }
  for (int y = 0; y < rotation.result.height; ++y) {
    map.rows.push_back({Trunc(rotation.RowX(y)), Trunc(rotation.RowY(y))});
  }
  return map;
}

NearestMap FourDecimalsMap(Size size, double angle) {
  // The negated angle gives sine the opposite sign to that in FramedRotation, so the signs in the
  // formulas below are swapped too.
  const double radians = -angle / (180 * std::numbers::inv_pi);
  const double cosine = Trunc(std::cos(radians) * 10000) / 10000.0;
  const double sine = Trunc(std::sin(radians) * 10000) / 10000.0;
  // Full lengths count here and the sum is truncated: 100 x 50 at 30 degrees gives 111 x 93, where
  // FramedRotation without a frame gives 110 x 92.
  const Size result =
      AtLeastOnePixel(Trunc(std::abs(size.width * cosine) + std::abs(size.height * sine)),
                      Trunc(std::abs(size.width * sine) + std::abs(size.height * cosine)));
  const auto center = [](int length) { return length / 2.0 - 0.5; };

  NearestMap map;
  for (int x = 0; x < result.width; ++x) {
    const double u = x - center(result.width);
    map.columns.push_back({Trunc(cosine * u), Trunc(-sine * u)});
  }
  for (int y = 0; y < result.height; ++y) {
    const double v = y - center(result.height);
    map.rows.push_back(
        {Trunc(center(size.width) + sine * v), Trunc(center(size.height) + cosine * v)});
  }
  return map;
}

// Calls copy(destRow, x, sourceRow, sourceX) for every pixel that the source covers.
template <class Copy>
void CopyNearest(const TKvBitmap& source, const NearestMap& map, TKvBitmap& dest,
                 TKvProgressRecord& progress, Copy copy) {
  // Uncovered pixels keep what dest already holds, so it must be filled beforehand. Its size must
  // be that of the two tables, which set how far each row is written.
  const Size size = source.GetSize();
  const ConstRowBand in = source.Band(0, size.height);
  RowProgress rows(progress, dest.GetHeight());
  for (int y = 0; y < dest.GetHeight(); ++y) {
    uint8_t* out = dest.GetScanline(y);
    const Point row = map.rows[y];
    for (int x = 0; const Point column : map.columns) {
      const Point at{column.x + row.x, column.y + row.y};
      if (size.Contains(at.x, at.y)) copy(out, x, in[at.y], at.x);
      ++x;
    }
    rows.Report(y);
  }
}

// ---- Interpolation

std::array<double, 4> CubicWeights(double f) {
  // For the neighbours at -1, 0, 1 and 2. At f = 0 only the second counts; at f = 0.5 they are
  // -0.125, 0.625, 0.625 and -0.125.
  return {-f * (1 - f) * (1 - f), 1 - 2 * f * f + f * f * f, f * (1 + f - f * f), -f * f * (1 - f)};
}

template <class Pixel>
class Interpolator {
 public:
  Interpolator(const TKvBitmap& source, TRGBPixel background)
      : size_(source.GetSize()), rows_(source.Band(0, size_.height)) {
    std::memcpy(&background_, &background, sizeof background_);
  }

  // The coordinates count from the frame's corner.
  Pixel Sample(double x, double y, bool bicubic) const {
    const Point whole{Trunc(x), Trunc(y)};
    const Point at{whole.x - kFrameWidth, whole.y - kFrameWidth};
    // These limits are the reach of Bicubic, which reads from at - 1 to at + 2: from -2 it still
    // touches column 0, and from the width it still touches the last column.
    if (at.x < -2 || at.y < -2 || at.x > size_.width || at.y > size_.height) return background_;
    return bicubic ? Bicubic(at, x - whole.x, y - whole.y) : Bilinear(at, x - whole.x, y - whole.y);
  }

 private:
  const Pixel& At(int x, int y) const {
    return size_.Contains(x, y) ? reinterpret_cast<const Pixel*>(rows_[y])[x] : background_;
  }

  Pixel Bilinear(Point at, double fractionX, double fractionY) const {
    const auto between = [](double a, double b, double f) { return a + (b - a) * f; };
    Pixel pixel;
    for (size_t i = 0; i < pixel.size(); ++i) {
      const double top = between(At(at.x, at.y)[i], At(at.x + 1, at.y)[i], fractionX);
      const double bottom = between(At(at.x, at.y + 1)[i], At(at.x + 1, at.y + 1)[i], fractionX);
      pixel[i] = ClampByte(Trunc(between(top, bottom, fractionY)));
    }
    return pixel;
  }

  Pixel Bicubic(Point at, double fractionX, double fractionY) const {
    // The weights can add up to a hair less than 1, which must not darken an even colour.
    constexpr double kSlack = 1e-9;
    const std::array weightsX = CubicWeights(fractionX);
    const std::array weightsY = CubicWeights(fractionY);
    std::array<double, sizeof(Pixel)> sums{};
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        const Pixel& tap = At(at.x - 1 + column, at.y - 1 + row);
        const double weight = weightsX[column] * weightsY[row];
        for (size_t i = 0; i < sums.size(); ++i) sums[i] += tap[i] * weight;
      }
    }
    Pixel pixel;
    // Negative weights can push a sum out of range: 0, 255, 255, 0 at a fraction of 0.5 gives
    // 318.75 along one axis, which is clamped to 255.
    for (size_t i = 0; i < pixel.size(); ++i) pixel[i] = ClampByte(Trunc(sums[i] + kSlack));
    return pixel;
  }

  Size size_;
  ConstRowBand rows_;
  Pixel background_;
};

template <class Pixel>
TKvBitmap Interpolate(const TKvBitmap& source, double angle, bool bicubic, TRGBPixel background,
                      TKvProgressRecord& progress) {
  const FramedRotation rotation(source.GetSize(), angle, kFrameWidth);
  TKvBitmap dest = source.NewLike(rotation.result, source.GetPixelFormat());
  const Interpolator<Pixel> interpolator(source, background);
  RowProgress rows(progress, dest.GetHeight());
  for (int y = 0; y < dest.GetHeight(); ++y) {
    for (int x = 0; Pixel & pixel : dest.Pixels<Pixel>(y)) {
      pixel = interpolator.Sample(rotation.ColumnX(x) + rotation.RowX(y),
                                  rotation.ColumnY(x) + rotation.RowY(y), bicubic);
      ++x;
    }
    rows.Report(y);
  }
  return dest;
}

}  // namespace

TKvBitmap NearestCopy(const TKvBitmap& source, double angle, NearestGrid grid, double background,
                      TKvProgressRecord& progress) {
  const NearestMap map =
      grid == NearestGrid::kFourDecimals
          ? FourDecimalsMap(source.GetSize(), angle)
          : FramedMap(source.GetSize(), angle, grid == NearestGrid::kFramed ? kFrameWidth : 0);
  const Size size{static_cast<int>(map.columns.size()), static_cast<int>(map.rows.size())};
  TKvBitmap dest = source.NewLike(size, source.GetPixelFormat());
  // Must come before the copying, which skips the pixels that the source does not cover.
  dest.Fill(background);
  dest.Full = false;

  if (source.GetPixelFormat() == kv1g) {
    CopyNearest(source, map, dest, progress, [](uint8_t* out, int x, const uint8_t* in, int at) {
      SetRowBit(out, x, GetRowBit(in, at));
    });
  }
  WithRawPixel(source.GetPixelFormat(), [&]<class Pixel>(Pixel) {
    CopyNearest(source, map, dest, progress, [](uint8_t* out, int x, const uint8_t* in, int at) {
      std::memcpy(out + x * sizeof(Pixel), in + at * sizeof(Pixel), sizeof(Pixel));
    });
  });
  return dest;
}

TKvBitmap InterpolatedCopy(const TKvBitmap& source, double angle, bool bicubic,
                           TRGBPixel background, TKvProgressRecord& progress) {
  // Whatever is not kv24RGB is read as one byte per pixel, so the caller has to keep other formats
  // away.
  const auto interpolate =
      source.GetPixelFormat() == kv24RGB ? Interpolate<RawPixel<3>> : Interpolate<RawPixel<1>>;
  return interpolate(source, angle, bicubic, background, progress);
}

}  // namespace kovra
