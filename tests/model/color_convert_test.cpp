/*
 * Checks the conversion formulas used when no parameters, and so no profiles, are passed. Each
 * table row is converted as a run of two equal pixels, first into a separate buffer and then over
 * its own input, so a wrong step from pixel to pixel shows up. Pairs without a formula must leave
 * the output untouched.
 */
#include "model/color_convert.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

Bytes Twice(Bytes pixel) {
  pixel.resize(2 * pixel.size());
  std::copy_n(pixel.begin(), pixel.size() / 2, pixel.begin() + std::ssize(pixel) / 2);
  return pixel;
}

TEST(ColorConvert, FormulasConvertIntoAnotherBufferAndInPlace) {
  const struct {
    TKvColorLayout from, to;
    Bytes in, out;
  } cases[] = {
      {iclRGB, iclBGR, {1, 2, 3}, {3, 2, 1}},
      {iclBGR, iclBGR, {1, 2, 3}, {1, 2, 3}},
      {iclCMYK, iclBGR, {255, 128, 0, 128}, {0, 64, 128}},
      {iclCMYK6, iclBGR, {0, 127, 255, 127, 9, 9}, {0, 64, 128}},
      {iclCIELab, iclBGR, {250, 0, 0}, {249, 249, 249}},
      {iclRGB48, iclBGR, {1, 2, 3, 4, 5, 6}, {6, 4, 2}},
      {iclRGB48Swapped, iclBGR, {1, 2, 3, 4, 5, 6}, {5, 3, 1}},
      {iclYCbCr, iclBGR, {100, 128, 228}, {100, 28, 240}},
      {iclBGR, iclCMYK, {0, 64, 128}, {255, 127, 0, 128}},
      {iclBGR, iclCIELab, {0, 0, 255}, {133, 80, 67}},
      {iclBGR, iclGray8, {0, 0, 255}, {53}},
  };
  // In the CMYK row 255 means no ink: 255, 128, 0 scaled by 128/255 give red 128, green 64, blue
  // 0. The CMYK6 row holds the complements plus two bytes that are ignored.
  for (const auto& [from, to, in, out] : cases) {
    Bytes source = Twice(in);
    Bytes dest(2 * out.size());
    DefaultColorConvert(source, from, dest, to, 2, nullptr);
    EXPECT_EQ(dest, Twice(out));
    // In-place conversion needs a result no wider than its input: two BGR pixels have 6 bytes, but
    // two CMYK pixels need 8.
    if (out.size() > in.size()) continue;

    DefaultColorConvert(source, from, source, to, 2, nullptr);
    // The results are packed at the front, so the rest of the old input is cut off before
    // comparing.
    source.resize(dest.size());
    EXPECT_EQ(source, Twice(out));
  }
}

TEST(ColorConvert, AnUnknownPairLeavesTheOutput) {
  Bytes out(4, 7);
  DefaultColorConvert(Bytes{1}, iclGray8, out, iclBGR, 1, nullptr);
  DefaultColorConvert(Bytes{1, 2, 3}, iclRGB, out, iclCMYK, 1, nullptr);
  EXPECT_EQ(out, Bytes(4, 7));
}

}  // namespace
}  // namespace kovra
