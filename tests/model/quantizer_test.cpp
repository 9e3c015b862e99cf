/*
 * Checks which palette a TKvQuantizer builds from a bitmap and a colour count, and which entry
 * RGBIndex or IndexRow then picks for a pixel. The expected route depends on the picture: few
 * colours are listed, gray gets a ramp, an 8-bit palette may be kept, and the rest is reduced by
 * box splitting or, from 128 entries, by another method. Exact results are asserted where they can
 * be worked out by hand. Elsewhere the picture is rebuilt through Quantized and compared with its
 * source.
 */
#include "model/quantizer.h"

#include <gmock/gmock.h>

#include "support/images.h"

namespace kovra {
namespace {

using testing::ElementsAre;

constexpr TRGBPixel kRed = MakeRGBPixel(255, 0, 0);
constexpr TRGBPixel kTeal = MakeRGBPixel(0, 128, 128);

// One pixel high, so a scan of the bitmap meets the colours in the order of the list.
TKvBitmap RowOf(const std::vector<TRGBPixel>& colors) {
  TKvBitmap bitmap({static_cast<int>(colors.size()), 1}, kv24RGB, kvMemory);
  std::copy(colors.begin(), colors.end(), bitmap.Pixels<TRGBPixel>(0).begin());
  return bitmap;
}

// Builds the quantizer from the same picture whose pixels it then looks up, because RGBIndex can
// answer -1 for a foreign colour and that would index outside the palette.
TKvBitmap Quantized(const TKvBitmap& source, int colorCount) {
  const TKvQuantizer quantizer(source, colorCount);
  TKvBitmap result = source.ConvertedCopy(kv24RGB);
  for (int y = 0; y < result.GetHeight(); ++y) {
    for (TRGBPixel& color : result.Pixels<TRGBPixel>(y))
      color = quantizer.Palette()[quantizer.RGBIndex(color)];
  }
  return result;
}

TEST(Quantizer, ListsFewColorsInOrderOfAppearance) {
  const TKvQuantizer quantizer(RowOf({kTeal, kWhite, kTeal, kRed}), 4);
  EXPECT_THAT(quantizer.Palette(), ElementsAre(kTeal, kWhite, kRed, kBlack));
  EXPECT_EQ(quantizer.RGBIndex(kRed), 2);
  // The fourth entry is only filler after three found colours, so looking up black does not lead
  // to it.
  EXPECT_EQ(quantizer.RGBIndex(kBlack), -1);

  // 1024 pixels cannot hold more than 1024 colours, so nothing may be lost.
  const TKvBitmap many = TestPicture({32, 32});
  EXPECT_TRUE(SameColors(Quantized(many, 1024), many));
}

TEST(Quantizer, GivesGrayImagesARampFromBlackToWhite) {
  const TKvBitmap gray = TestPicture({40, 30}, kv8g);
  EXPECT_THAT(TKvQuantizer(gray, 4).Palette(),
              ElementsAre(kBlack, GrayPixel(85), GrayPixel(170), kWhite));
  // Sixteen entries lie 17 apart, and 200 is nearer to 12 * 17 = 204 than to 11 * 17 = 187.
  EXPECT_EQ(TKvQuantizer(gray, 16).RGBIndex(GrayPixel(200)), 12);
  for (const int count : {256, 1024}) EXPECT_TRUE(SameColors(Quantized(gray, count), gray));
}

TEST(Quantizer, GivesEveryGrayLevelTheNearestEntryOfItsRamp) {
  TKvBitmap levels({256, 1}, kv8g, kvMemory);
  for (int level = 0; level < 256; ++level) levels.Pixels<uint8_t>(0)[level] = level;
  for (int count = 2; count <= 256; ++count) {
    const TKvQuantizer quantizer(levels, count);
    for (int level = 0; level < 256; ++level) {
      int nearest = 255;
      for (const TRGBPixel entry : quantizer.Palette())
        nearest = std::min(nearest, std::abs(entry.Red - level));
      const TRGBPixel given = quantizer.Palette()[quantizer.RGBIndex(GrayPixel(level))];
      // Distances are compared, not indexes, since a level halfway between two entries may go to
      // either.
      ASSERT_EQ(std::abs(given.Red - level), nearest) << count << " entries, level " << level;
    }
  }
}

TEST(Quantizer, KeepsAPaletteOnlyWhileThePixelsStayInsideIt) {
  TKvBitmap bitmap({2, 1}, kv8p, kvMemory);
  bitmap.SetPalette(std::array{kRed, kWhite, kWhite, kBlack, kTeal});
  bitmap.SetPixel8(0, 0, 2);
  const TKvQuantizer kept(bitmap, 4);
  EXPECT_THAT(kept.Palette(), ElementsAre(kRed, kWhite, kWhite, kBlack));
  // The pixel stores index 2, but a lookup by colour finds the first of the two equal entries.
  EXPECT_EQ(kept.RGBIndex(kWhite), 1);

  // Index 4 lies outside the first four entries, so cutting the palette short would lose teal.
  bitmap.SetPixel8(0, 0, 4);
  EXPECT_TRUE(SameColors(Quantized(bitmap, 4), bitmap));
}

TEST(Quantizer, SplitsBoxesBetweenClustersBelow128Colors) {
  const TKvBitmap clusters = RowOf({MakeRGBPixel(250, 1, 2), MakeRGBPixel(251, 17, 3),
                                    MakeRGBPixel(9, 130, 201), MakeRGBPixel(10, 131, 202)});
  // The first two pixels average (250.5, 9, 2.5), and clearing the low three bits of each channel
  // gives (248, 8, 0).
  EXPECT_THAT(TKvQuantizer(clusters, 2).Palette(),
              ElementsAre(MakeRGBPixel(8, 128, 200), MakeRGBPixel(248, 8, 0)));

  const auto isBoxMean = [](TRGBPixel color) { return (ColorInteger(color) & 0x070707) == 0; };
  const TKvBitmap picture = TestPicture({60, 50});
  EXPECT_THAT(TKvQuantizer(picture, 127).Palette(), testing::Each(testing::Truly(isBoxMean)));
  EXPECT_THAT(TKvQuantizer(picture, 128).Palette(), Not(testing::Each(testing::Truly(isBoxMean))));
}

TEST(Quantizer, StaysCloseToThePictureInEveryColorFormat) {
  for (const TKvPixelFormat format : {kv24RGB, kvCMYK, kvRGB48, kvCIELab, kv32RGB}) {
    // The second size has fewer pixels than NeuQuant's step.
    for (const Size size : {Size{60, 50}, Size{20, 15}}) {
      const TKvBitmap picture = TestPicture(size, format);
      EXPECT_LT(MeanDifference(Quantized(picture, 64), picture), 12);
      EXPECT_LT(MeanDifference(Quantized(picture, 256), picture), size.width > 20 ? 8 : 20);
    }
  }
}

TEST(Quantizer, IndexesRowsWithTheNearestNeuron) {
  const TKvBitmap picture = TestPicture({60, 50});
  TKvQuantizer quantizer(picture, 256);
  const auto distance = [](TRGBPixel a, TRGBPixel b) {
    return abs(a.Red - b.Red) + abs(a.Green - b.Green) + abs(a.Blue - b.Blue);
  };
  Bytes indexes(60);
  for (int y = 0; y < 50; ++y) {
    const std::span<const TRGBPixel> row = picture.Pixels<TRGBPixel>(y);
    quantizer.IndexRow(indexes, row);
    for (size_t x = 0; x < row.size(); ++x) {
      // Above the largest possible distance, 3 * 255 = 765.
      int least = 1000;
      for (const TRGBPixel entry : quantizer.Palette())
        least = std::min(least, distance(entry, row[x]));
      ASSERT_EQ(distance(quantizer.Palette()[indexes[x]], row[x]), least);
    }
  }
}

TEST(Quantizer, SamplesLargeImagesMoreSparsely) {
  EXPECT_EQ(NeuQuant::SamplingFactor(1999, -1), 1);
  EXPECT_EQ(NeuQuant::SamplingFactor(100'000, -1), 11);
  EXPECT_EQ(NeuQuant::SamplingFactor(int64_t{1} << 60, -1), 30);
  EXPECT_EQ(NeuQuant::SamplingFactor(100, 50), 15);
}

}  // namespace
}  // namespace kovra
