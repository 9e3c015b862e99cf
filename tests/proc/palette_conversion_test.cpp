/*
 * Checks the reduction of pictures to few colours and the row routines beneath it. Two-colour
 * pictures must become bilevel without loss, larger reductions must use only colours of the
 * palette handed back, and single rows are repacked between bit depths and compared byte by byte.
 */
#include "proc/palette_conversion.h"

#include <gmock/gmock.h>

#include <set>

#include "model/quantizer.h"
#include "proc/image_proc.h"
#include "support/images.h"

namespace kovra {
namespace {

using testing::ElementsAre;

constexpr TRGBPixel kRed = MakeRGBPixel(255, 0, 0);

TEST(TwoColors, PutsTheDarkerFirstWhicheverAppearsFirst) {
  for (const TColor ground : {clWhite, RGBPixelToColor(kRed)}) {
    TKvBitmap picture({9, 2}, kv24RGB);
    picture.Fill(ground);
    // A picture of a single colour is not a two-colour picture, so the conversion returns an empty
    // result.
    EXPECT_FALSE(ConvertTwoColorsTo1Bit(picture));

    picture.SetPixel24(1, 0, ground == clWhite ? kRed : kWhite);
    const BilevelImage image(picture);
    EXPECT_THAT(image.Colors(), ElementsAre(kRed, kWhite));
    // The first pixel is the highest bit, and a set bit means the second, brighter colour. Red at
    // x = 1 on white gives 10111111, and white on red gives 01000000.
    EXPECT_EQ(image->Row(0)[0], ground == clWhite ? 0b10111111 : 0b01000000);

    // A third colour in the very last pixel, so the search has to reach the end of the picture.
    // BilevelImage still delivers one bit per pixel.
    picture.SetPixel24(8, 1, kBlack);
    EXPECT_FALSE(ConvertTwoColorsTo1Bit(picture));
    EXPECT_EQ(BilevelImage(picture)->GetPixelFormat(), kv1g);
  }
}

TEST(TwoColors, AnImageOfOneColourStaysBlackOrWhite) {
  for (const TColor color : {clBlack, clWhite}) {
    TKvBitmap picture({9, 2}, kv24RGB);
    picture.Fill(color);
    EXPECT_TRUE(SameColors(*BilevelImage(picture), picture));
  }
}

TEST(ColorReduction, LeavesOnlyTheColoursOfThePaletteThatItHandsBack) {
  TKvBitmap picture = TestPicture({40, 30});
  TImageProc proc;
  proc.AttachBitmap(&picture);
  // A count this large changes nothing, so the next step starts from the untouched picture.
  proc.ConvertTo(2000, false);
  EXPECT_TRUE(SameColors(picture, TestPicture({40, 30})));

  std::vector<TRGBPixel> palette(16);
  proc.ConvertToPalette(16, palette, false);
  std::set<int> used;
  for (int y = 0; y < 30; ++y) {
    for (const TRGBPixel pixel : picture.Pixels<TRGBPixel>(y)) {
      const int index = NearestPaletteIndex(palette, pixel);
      // The nearest entry must be the pixel itself, which means that no colour outside the palette
      // is left.
      ASSERT_EQ(palette[index], pixel);
      used.insert(index);
    }
  }
  EXPECT_GT(used.size(), 8u);
}

TEST(ColorReduction, TwoColoursComeByDitherOrByThreshold) {
  const struct {
    int gray;
    bool thresholdMode;
    // The first eight pixels of an even gray. Dithering turns 128 into alternating bits, 0xAA,
    // while the threshold makes them all white.
    uint8_t firstByte;
  } cases[] = {{251, false, 0xFF}, {128, false, 0xAA}, {128, true, 0xFF}};
  for (const auto& test : cases) {
    TKvBitmap picture({8, 8}, kv8g);
    picture.Fill(test.gray);
    // Filled with red so that black and white can only come from the call.
    std::vector palette(2, kRed);
    TImageProc proc;
    proc.AttachBitmap(&picture);
    proc.ConvertToPalette(2, palette, test.thresholdMode);
    EXPECT_EQ(picture.GetPixelFormat(), kv1g);
    EXPECT_EQ(picture.Row(0)[0], test.firstByte);
    EXPECT_THAT(palette, ElementsAre(kBlack, kWhite));
  }
}

TEST(RowDepth, RepacksThreePixels) {
  const std::array colors = {TRGBPixel{1, 2, 3}, TRGBPixel{4, 5, 6}, TRGBPixel{7, 8, 9}};
  TKvBitmap paletted({1, 1}, kv8p);
  paletted.SetPalette(colors);
  TKvQuantizer quantizer(paletted, 256);
  // Each case is a row of three pixels. From 1 to 4 bits, 101 becomes the nibbles 1, 0, 1 and a
  // zero to fill the byte. From 24 to 4 bits the quantizer looks up the index, so 7, 8, 9 becomes
  // 2. From 8 to 4 bits yields zeros, yet the returned length is the same as for other pairs.
  const struct {
    int sourceBits, destBits;
    Bytes source, dest;
  } cases[] = {
      {1, 4, {0b10100000}, {0x10, 0x10}},
      {1, 24, {0b10000000}, {4, 5, 6, 1, 2, 3, 1, 2, 3}},
      {4, 8, {0x21, 0xF0}, {2, 1, 15}},
      {4, 4, {0x21, 0xF0}, {0x21, 0xF0}},
      {8, 1, {0, 1, 1}, {0b01100000}},
      {24, 4, {7, 8, 9, 4, 5, 6, 7, 8, 9}, {0x21, 0x20}},
      {32, 24, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {8, 4, {1, 2, 3}, {0, 0}},
  };
  for (const auto& test : cases) {
    Bytes dest(test.dest.size());
    EXPECT_EQ(ConvertRowDepth(test.source, dest, test.sourceBits, test.destBits, 3,
                              PaddedPalette(colors), &quantizer),
              dest.size());
    EXPECT_EQ(dest, test.dest) << test.sourceBits << " to " << test.destBits;
  }
}

TEST(RedAndBlue, ChangePlacesInDeepPixelsAndInTheFirstEntriesOfAPalette) {
  std::array deep = {Rgb48Pixel{1, 2, 3}, Rgb48Pixel{0xFFFF, 0, 0x0102}};
  // Only the first pixel is in the span, so the second must stay. Swapping the whole array next
  // restores the first and changes the second.
  SwapRedBlue48(std::span(deep).first(1));
  EXPECT_THAT(deep, ElementsAre(Rgb48Pixel{3, 2, 1}, Rgb48Pixel{0xFFFF, 0, 0x0102}));
  SwapRedBlue48(deep);
  EXPECT_THAT(deep, ElementsAre(Rgb48Pixel{1, 2, 3}, Rgb48Pixel{0x0102, 0, 0xFFFF}));

  std::array palette = {TRGBPixel{1, 2, 3}, TRGBPixel{4, 5, 6}, TRGBPixel{7, 8, 9}};
  SwapPaletteRedBlue(std::span(palette).first(2));
  EXPECT_THAT(palette, ElementsAre(TRGBPixel{3, 2, 1}, TRGBPixel{6, 5, 4}, TRGBPixel{7, 8, 9}));
}

TEST(RowDepth, ExpandsAPlatformBitmapOfOneBit) {
  // A width of 11 leaves three pixels in a partly used second byte.
  TKvBitmap bits = TestPicture({11, 3}, kv1g);
  TKvProgressRecord progress;
  TKvBitmap expanded;
  expanded.Assign(ExpandTBitmap1To24(bits.GetVclBitmap(), progress));
  EXPECT_EQ(expanded.GetPixelFormat(), kv24RGB);
  EXPECT_TRUE(SameColors(expanded, bits));
}

}  // namespace
}  // namespace kovra
