// The cosine curve of the interpolating blend operation.
#pragma once

#include <array>
#include <numbers>

namespace kovra {

// Entry i is 64 - 64 cos(i pi / 255), rounded.
inline constexpr std::array<int, 256> CosineTable = [] {
  std::array<int, 256> table{};
  for (int i = 0; int& entry : table) {
    // std::cos is not constexpr, so this sums its series.
    const double angle = i++ * std::numbers::pi / 255;
    double cosine = 0;
    double term = 1;
    for (int power = 2; power <= 40; power += 2) {
      cosine += term;
      term *= -angle * angle / (power * (power - 1));
    }
    entry = static_cast<int>(128 - 128 * cosine + 1) / 2;
  }
  return table;
}();

}  // namespace kovra
