// Sums and products of counts that a file declares, which stop at a ceiling rather than overflow.
#pragma once

#include <cstdint>

namespace kovra {

// Far beyond what any budget or gate lets through, and far enough below the 64-bit limit that a
// few more sums of saturated counts still compare correctly.
inline constexpr int64_t kSaturatedCount = int64_t{1} << 62;

// Both take counts of zero or more.
constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
  return a > kSaturatedCount - b ? kSaturatedCount : a + b;
}

constexpr int64_t SaturatingMultiply(int64_t a, int64_t b) {
  int64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) || product > kSaturatedCount ? kSaturatedCount
                                                                             : product;
}

}  // namespace kovra
