#include "codecs/lib/raw/color_matrices.h"

#include <numeric>

namespace kovra::raw {
namespace {

using Vector = std::array<double, 3>;

// How each filter responds to red, green and blue.
constexpr Vector kResponses[kMaxColors] = {
    {0.11, 0.86, 0.08}, {0.5, 0.29, 0.51}, {0.11, 0.92, 0.75}, {0.81, 0.98, 0.08}};

Vector Cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The first column of the inverse of the matrix with these rows.
Vector InverseColumn(const Vector& first, const Vector& second, const Vector& third) {
  Vector column = Cross(second, third);
  const double determinant = std::inner_product(first.begin(), first.end(), column.begin(), 0.0);
  for (double& entry : column) entry /= determinant;
  return column;
}

}  // namespace

// Any three filters determine a colour. This is the mean of the four answers, with gray kept gray.
ColorMatrix BuildCMYMatrix() {
  std::array<std::array<double, kMaxColors>, 3> sums{};
  for (int leftOut = 0; leftOut < kMaxColors; ++leftOut) {
    const auto used = [&](int i) { return (leftOut + 1 + i % 3) % kMaxColors; };
    for (int i = 0; i < 3; ++i) {
      const Vector column =
          InverseColumn(kResponses[used(i)], kResponses[used(i + 1)], kResponses[used(i + 2)]);
      for (int row = 0; row < 3; ++row) sums[row][used(i)] += column[row];
    }
  }

  ColorMatrix matrix;
  for (int row = 0; row < 3; ++row) {
    const double total = std::accumulate(sums[row].begin(), sums[row].end(), 0.0);
    for (int c = 0; c < kMaxColors; ++c) matrix[row][c] = static_cast<float>(sums[row][c] / total);
  }
  return matrix;
}

}  // namespace kovra::raw
