/*
 * Blurs bitmaps and single rows with a Gaussian kernel, and filters grey bitmaps with three by
 * three weights. The Gaussian blur is split into two passes: GaussianRows::Across mixes shifted
 * copies of one row, and BlurRect then mixes neighbouring rows of that result with the same Mix.
 * The bitmap is changed in place, so a RowWindow keeps the rows that later output still needs.
 * Weights are whole numbers that add up to about kWeightUnit, and Mix shifts that scale out again.
 */
#include "proc/blur.h"

#include <cmath>

#include "proc/row_window.h"

namespace kovra {
namespace {

constexpr int kWeightBits = 16;
constexpr int kWeightUnit = 1 << kWeightBits;

// Copies a row between `margin` copies of its first pixel and as many of its last.
void PadRow(uint8_t* padded, ConstByteSpan row, int pixelSize, int margin) {
  for (int i = 0; i < margin; ++i) padded = std::copy_n(row.begin(), pixelSize, padded);
  padded = std::copy(row.begin(), row.end(), padded);
  for (int i = 0; i < margin; ++i) padded = std::copy_n(row.end() - pixelSize, pixelSize, padded);
}

// Both passes of the blur are sums of shifted rows.
class GaussianRows {
 public:
  // The kernel is held by reference and must outlive this object. The padded row has room for
  // Reach extra pixels at either end.
  GaussianRows(const TKvGaussianKernel& kernel, size_t rowBytes, int pixelSize)
      : kernel_(kernel),
        pixelSize_(pixelSize),
        padded_(rowBytes + static_cast<size_t>(2 * kernel.Reach * pixelSize)),
        totals_(rowBytes) {}

  void Across(ConstByteSpan source, uint8_t* out) {
    // PadRow repeats the first and last pixel, which an empty row does not have.
    if (source.empty()) return;
    PadRow(padded_.data(), source, pixelSize_, kernel_.Reach);
    // Offset -Reach points to the start of the padded row and offset 0 to the first real pixel.
    // Stepping by whole pixels keeps the channels apart.
    Mix([&](int offset) { return &padded_[(kernel_.Reach + offset) * pixelSize_]; }, out);
  }

  // rowAt(offset) gives the samples at that distance from the centre.
  template <class RowAt>
  void Mix(RowAt rowAt, uint8_t* out) {
    const std::span<uint32_t> totals = totals_;
    const uint8_t* center = rowAt(0);
    // The centre is handled apart: at radius 0 its weight is the full 65536, which does not fit
    // the 16 bits used for the others.
    const uint32_t centerWeight = kernel_.Weights[0];
    // Half a unit is added in advance, so the final shift rounds to the nearest value.
    for (uint32_t& total : totals) total = kWeightUnit / 2 + centerWeight * *center++;

    // The kernel is symmetric, so the two samples at one distance are added first and share a
    // multiplication.
    for (int distance = 1; distance <= kernel_.Reach; ++distance) {
      const uint8_t* before = rowAt(-distance);
      const uint8_t* after = rowAt(distance);
      // Factors of 16 bits let the compiler use the quick multiplications.
      const auto weight = static_cast<uint16_t>(kernel_.Weights[distance]);
      for (uint32_t& total : totals) total += weight * static_cast<uint16_t>(*before++ + *after++);
    }
    for (const uint32_t total : totals) *out++ = static_cast<uint8_t>(total >> kWeightBits);
  }

 private:
  const TKvGaussianKernel& kernel_;
  int pixelSize_;
  Bytes padded_;
  std::vector<uint32_t> totals_;
};

// In place: a row is overwritten only once the window holds what it was.
void BlurRect(TKvBitmap& bitmap, Rect rect, double radius, TKvProgressRecord& progress) {
  if (rect.IsEmpty()) return;
  const TKvGaussianKernel kernel = BuildGaussianKernel(radius);
  const int pixelSize = bitmap.GetChannelCount();
  const int rowBytes = rect.Width() * pixelSize;
  const auto samples = [&](int y) {
    return bitmap.Row(y).subspan(rect.left * pixelSize, rowBytes);
  };

  GaussianRows blur(kernel, rowBytes, pixelSize);
  // Holds the rows that one output row can need, which is never more than the rectangle has.
  RowWindow window(rowBytes, std::min(2 * kernel.Reach + 1, rect.Height()), 8);
  std::vector<const uint8_t*> rows(static_cast<size_t>(2 * kernel.Reach + 1));
  const int steps = rect.Height() + rect.Width();
  TwoPassProgress reports(progress, 0, steps, steps);
  for (int y = rect.top; y < rect.bottom; ++y) {
    // Collects the horizontally blurred rows from y - Reach to y + Reach. The clamp repeats the
    // rectangle's edge rows, so nothing outside it flows in.
    for (int from = y - kernel.Reach; const uint8_t*& row : rows) {
      row = window.Row(std::clamp(from++, rect.top, rect.bottom - 1),
                       [&](int at, uint8_t* out) { blur.Across(samples(at), out); });
    }
    blur.Mix([&](int offset) { return rows[kernel.Reach + offset]; }, samples(y).data());
    reports.Reach(y - rect.top + 1, rect.Height());
  }
  bitmap.Full = false;
}

}  // namespace

void ApplyFilter3x3(TKvBitmap& bitmap, const TKvFilter3x3& filter, Rect rect) {
  rect = rect.ClippedTo(bitmap.GetSize());
  if (bitmap.GetPixelFormat() != kv8g || rect.IsEmpty()) return;

  const double divisor = filter.Divisor == 0 ? 1 : filter.Divisor;
  // One extra pixel on each side lets the filter run over the bitmap's edge columns without
  // special cases.
  RowWindow window(bitmap.GetWidth() + 2, 3, 8);
  const auto padded = [&](int y) {
    return window.Row(std::clamp(y, 0, bitmap.GetHeight() - 1),
                      [&](int at, uint8_t* out) { PadRow(out, bitmap.Pixels<uint8_t>(at), 1, 1); });
  };
  for (int y = rect.top; y < rect.bottom; ++y) {
    // The rows are padded copies, so writing row y leaves the original values for the row below.
    // The padding also shifts columns by one: index x is the left neighbour of pixel x.
    const std::array<const uint8_t*, 3> rows = {padded(y - 1), padded(y), padded(y + 1)};
    uint8_t* out = bitmap.GetScanline(y);
    for (int x = rect.left; x < rect.right; ++x) {
      double sum = 0;
      for (int i = 0; i < 9; ++i) sum += 1.0 * filter.Values[i] * rows[i / 3][x + i % 3];
      // The absolute value turns negative sums into brightness: -40 with divisor 1 gives 40, and
      // -300 stops at 255.
      out[x] = ClampByte(Trunc(DoubleMin(std::abs(sum) / divisor, 255)));
    }
  }
  bitmap.Full = false;
}

// Samples the bell curve on one side, counts each sample but the centre twice in the sum, and
// scales them to kWeightUnit. A radius of 0 skips the loop and leaves the whole weight on the
// centre.
TKvGaussianKernel BuildGaussianKernel(double radius) {
  constexpr int kMaxReach = TKvGaussianKernel::kMaxReach;
  std::array<double, kMaxReach + 1> samples = {1};
  double sum = 1;
  for (int distance = 1; distance <= kMaxReach && std::abs(radius) > 0; ++distance) {
    const double deviations = distance / radius;
    samples[distance] = std::exp(-deviations * deviations / 2);
    sum += 2 * samples[distance];
  }

  TKvGaussianKernel kernel;
  for (int distance = 0; distance <= kMaxReach; ++distance) {
    kernel.Weights[distance] = Round(samples[distance] * kWeightUnit / sum);
    // Reach ends at the last weight that does not round to 0. For radius 1 the weight is 9 at
    // distance 4 and 0 at distance 5, so Reach is 4.
    if (kernel.Weights[distance] != 0) kernel.Reach = std::max(distance, 1);
  }
  return kernel;
}

void BlurRow24(const TKvGaussianKernel& kernel, std::span<const TRGBPixel> source,
               std::span<TRGBPixel> dest) {
  GaussianRows(kernel, source.size_bytes(), 3).Across(BytesOf(source), BytesOf(dest).data());
}

void BlurRow8(const TKvGaussianKernel& kernel, ConstByteSpan source, ByteSpan dest) {
  GaussianRows(kernel, source.size(), 1).Across(source, dest.data());
}

void GaussianBlur(TKvBitmap& bitmap, double radius, TKvProgressRecord& progress) {
  // A radius of 0 or less leaves the bitmap untouched.
  if (radius <= 0 || !PixelFormatSet{kv8g, kv24RGB}.Contains(bitmap.GetPixelFormat())) return;
  BlurRect(bitmap, Rect::Of(bitmap.GetSize()), radius, progress);
}

void GaussianBlurRect8(TKvBitmap& bitmap, Rect rect, double radius) {
  if (bitmap.GetPixelFormat() != kv8g) return;
  // BlurRect always reports progress; this record takes the reports that no caller asked for.
  TKvProgressRecord silent;
  BlurRect(bitmap, rect.ClippedTo(bitmap.GetSize()), radius, silent);
}

}  // namespace kovra
