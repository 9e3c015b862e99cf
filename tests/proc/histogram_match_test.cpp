/*
 * Checks that matching gives the pixels of a dark ramp, ranked within each channel, the levels of
 * a reference, for 8-bit and 16-bit channels.
 */
#include "proc/histogram_match.h"

#include "support/images.h"

namespace kovra {
namespace {

// Four gray pixels that grow brighter.
TKvBitmap DarkRamp(TKvPixelFormat format) {
  TKvBitmap ramp({4, 1}, kv24RGB);
  for (int x = 0; x < 4; ++x) std::ranges::fill(ramp.Row(0).subspan(3 * x, 3), 10 + x);
  return ramp.ConvertedCopy(format);
}

TEST(MatchHistogram, HandsOutTheLevelsOfTheReferenceByRankInEachChannel) {
  TKvBitmap reference({4, 1}, kv24RGB);
  // Bytes run blue, green, red. Blue falls from 40 to 10 here, so the rising ramp must receive 10,
  // 20, 30, 40.
  CopyBytes(reference.Row(0), Bytes{40, 7, 200, 30, 7, 210, 20, 7, 220, 10, 7, 230});

  TKvBitmap narrow = DarkRamp(kv24RGB);
  MatchHistogram(reference, narrow);
  EXPECT_TRUE(
      std::ranges::equal(narrow.Row(0), Bytes{10, 0, 200, 20, 0, 210, 30, 7, 220, 40, 7, 230}));

  TKvBitmap wide = DarkRamp(kvRGB48);
  MatchHistogram(reference, wide);
  // Multiplying by 257 widens a byte to 16 bits, as 255 * 257 = 65535.
  EXPECT_EQ(wide.GetPixel48(2, 0), (Rgb48Pixel{220 * 257, 7 * 257, 30 * 257}));
}

TEST(MatchHistogram, IgnoresAReferenceOfAnotherFormat) {
  TKvBitmap bitmap = DarkRamp(kv24RGB);
  // A gray reference for a colour bitmap is no error; the bitmap just stays unchanged.
  MatchHistogram(TestPicture({8, 8}, kv8g), bitmap);
  EXPECT_TRUE(SameColors(bitmap, DarkRamp(kv24RGB)));
}

}  // namespace
}  // namespace kovra
