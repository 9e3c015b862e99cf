// Turns the picture of a sensor at 45 degrees upright.
#include "codecs/lib/raw/develop.h"
#include "model/size_gate.h"

namespace kovra::raw {
namespace {

// The corner is measured on a row where it is already a few pixels wide.
constexpr int kRowsAboveEdge = 5;

// The diamond's diagonals as rows. They have every second pixel of the upright picture, in the
// pattern of a chessboard.
template <class Pixel>
class Diagonals {
 public:
  Diagonals(const TKvBitmap& diamond, Size size) : size_(size), pixels_(BufferLength(size.Area())) {
    for (int y = 0; y < diamond.GetHeight(); ++y) {
      const std::span<const Pixel> row = diamond.Pixels<Pixel>(y);
      for (int x = 0; x < diamond.GetWidth(); ++x) {
        const Point to{(x - y + size.width - 1) / 2, y + x - size.width + kRowsAboveEdge};
        if (size.Contains(to.x, to.y)) Row(to.y)[to.x] = row[x];
      }
    }
  }

  Pixel* Row(int y) { return &pixels_[static_cast<size_t>(y) * size_.width]; }

 private:
  Size size_;
  std::vector<Pixel> pixels_;
};

// The top corner is where the first row is not black.
template <class Pixel>
Size MeasureDiagonals(const TKvBitmap& diamond, int top) {
  const std::span<const Pixel> row = diamond.Pixels<Pixel>(0);
  const auto isLit = [](const Pixel& pixel) { return pixel != Pixel{}; };
  int first = static_cast<int>(std::find_if(row.begin(), row.end(), isLit) - row.begin());
  int last = static_cast<int>(row.rend() - std::find_if(row.rbegin(), row.rend(), isLit)) - 1;
  if (last < 0) first = last = top;
  return CheckedSize(last, 2 * (diamond.GetWidth() - first) - 4);
}

template <class Pixel>
Pixel MeanOf(const Pixel& a, const Pixel& b, const Pixel& c, const Pixel& d) {
  Pixel mean;
  for (size_t i = 0; i < mean.size(); ++i) mean[i] = (a[i] + b[i] + c[i] + d[i]) / 4;
  return mean;
}

// Pixels that lack a neighbour repeat the row above.
template <class Sample>
void Unrotate(TKvBitmap& bitmap, int top) {
  using Pixel = std::array<Sample, 3>;
  const Size size = MeasureDiagonals<Pixel>(bitmap, top);
  Diagonals<Pixel> diagonals(bitmap, size);

  bitmap.AllocateFresh({2 * size.width, size.height}, bitmap.GetPixelFormat());
  std::vector<Pixel> upright(2 * size.width);
  for (int y = 1; y < size.height; ++y) {
    const Pixel* row = diagonals.Row(y);
    for (int x = 1; x < 2 * size.width; ++x) {
      if ((x + y) % 2 == 0) {
        upright[x] = row[x / 2];
      } else if (y < size.height - 1 && x < 2 * size.width - 1) {
        upright[x] = MeanOf(diagonals.Row(y - 1)[x / 2], diagonals.Row(y + 1)[x / 2],
                            row[(x - 1) / 2], row[(x + 1) / 2]);
      }
    }
    std::ranges::copy(upright, bitmap.Pixels<Pixel>(y - 1).begin());
  }
}

}  // namespace

void RawUnrotate(TKvBitmap& bitmap, int top) {
  if (bitmap.GetPixelFormat() == kvRGB48) return Unrotate<uint16_t>(bitmap, top);
  Unrotate<uint8_t>(bitmap, top);
}

}  // namespace kovra::raw
