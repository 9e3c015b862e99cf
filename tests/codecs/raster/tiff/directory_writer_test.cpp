/*
 * Tests how a floating-point number becomes a TIFF fraction of two 32-bit integers. Each case
 * writes one value to an empty stream and reads the numerator and denominator back from its first
 * eight bytes.
 */
#include "codecs/raster/tiff/directory_writer.h"

#include <gtest/gtest.h>

namespace kovra::tiff {
namespace {

// Each written alone, so that its value opens the stream.
TEST(DirectoryWriter, WritesFractionsInTheRangeOfTheirType) {
  using enum FieldType;
  const struct {
    // Ordinary values are scaled by a million, so 72.5 becomes 72500000 / 1000000. When that
    // overflows, the denominator is 1, and beyond the type's range the numerator stops at its
    // limit. A second member is a numerator to be kept over a denominator of zero, as in 5 / 0.
    RationalValue value;
    FieldType type;
    // Negative numerators are compared by their bit pattern. An unsigned type turns them into 0.
    uint32_t numerator;
    uint32_t denominator;
  } cases[] = {
      {{72.5}, kRational, 72'500'000, 1'000'000},
      {{-1.5}, kSignedRational, static_cast<uint32_t>(-1'500'000), 1'000'000},
      {{4e9}, kRational, 4'000'000'000, 1},
      {{4294967295.0}, kRational, UINT32_MAX, 1},
      {{1e10}, kRational, UINT32_MAX, 1},
      {{3e9}, kSignedRational, INT32_MAX, 1},
      {{-1.0}, kRational, 0, 1'000'000},
      {{1.0 / 3'000'000}, kRational, 1, 3'000'000},
      {{1.0 / 60}, kRational, 1, 60},
      {{1.0 / 3}, kSignedRational, 1, 3},
      {{1e-12}, kRational, 0, 1},
      {{0.0, 0}, kRational, 0, 0},
      {{5.0, 5}, kRational, 5, 0},
      {{-3.0, static_cast<uint32_t>(-3)}, kSignedRational, static_cast<uint32_t>(-3), 0},
  };
  for (const auto& [value, type, numerator, denominator] : cases) {
    TMemoryStream stream;
    DirectoryWriter(stream).Rationals(1, std::array{value}, type);
    const ConstByteSpan written = stream.Memory();
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(Load<uint32_t>(written.data(), ByteOrder::kLittle), numerator) << value.number;
    EXPECT_EQ(Load<uint32_t>(written.data() + 4, ByteOrder::kLittle), denominator) << value.number;
  }
}

}  // namespace
}  // namespace kovra::tiff
