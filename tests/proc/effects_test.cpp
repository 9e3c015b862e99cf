/*
 * Checks the blurs and the effects built on the alpha channel: shadows and rounded corners. The
 * blur tests use tiny gray rows whose results can be worked out by hand, or repeat the blur row by
 * row and column by column. The shadow tests start from FloatingSquare and probe single pixels, as
 * the picture may grow and its content move.
 */
#include "proc/alpha_effects.h"
#include "proc/blur.h"
#include "support/images.h"

namespace kovra {
namespace {

TKvBitmap Gray(int width, const Bytes& levels) {
  TKvBitmap gray({width, static_cast<int>(levels.size()) / width}, kv8g);
  for (int i = 0; const uint8_t level : levels) {
    gray.SetPixel8(i % width, i / width, level);
    ++i;
  }
  return gray;
}

// A white square from (8, 8) to (11, 11) on transparent white.
TKvBitmap FloatingSquare(TKvPixelFormat format) {
  TKvBitmap bitmap({20, 20}, format);
  bitmap.Fill(clWhite);
  bitmap.GetAlphaChannel()->Fill(0);
  // FillRect includes its right and bottom edges, unlike a Rect, which leaves them out.
  bitmap.AlphaChannel()->FillRect(8, 8, 11, 11, 255);
  return bitmap;
}

TEST(Blur, Filter3x3ReadsAroundItsRectangleAndWritesOnlyInside) {
  TKvBitmap gray = Gray(3, {90, 9, 0, 0, 18, 0, 0, 0, 45});
  ApplyFilter3x3(gray, PredefinedFilters[0], {0, 0, 3, 3});
  // The first call must leave the picture as it was. Here only columns 1 and 2 of rows 0 and 1
  // change, but pixels outside still count, and the edge repeats: the 9 becomes (2 * 90 + 2 * 9 +
  // 18) / 9 = 24.
  ApplyFilter3x3(gray, PredefinedFilters[kBlurFilterIndex], {1, -5, 9, 2});
  EXPECT_TRUE(SameColors(gray, Gray(3, {90, 24, 4, 0, 18, 13, 0, 0, 45})));

  gray = Gray(3, {0, 10, 100});
  ApplyFilter3x3(gray, PredefinedFilters[2], {0, 0, 3, 1});
  EXPECT_TRUE(SameColors(gray, Gray(3, {30, 240, 255})));
}

TEST(Blur, GaussianSpreadsAPointAndRepeatsTheEdges) {
  Bytes row = {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 200};
  BlurRow8(BuildGaussianKernel(1), row, row);
  // The centre keeps about 0.4 of its value, 102 of 255. The 200 at the end sinks only to 140,
  // because it is repeated beyond the edge.
  EXPECT_EQ(row, (Bytes{1, 14, 62, 102, 62, 14, 1, 0, 1, 12, 60, 140}));
  EXPECT_EQ(BuildGaussianKernel(0.5).Reach, 2);
  EXPECT_EQ(BuildGaussianKernel(30).Reach, 100);
}

TEST(Blur, BlurringInPlaceEqualsRowsThenColumns) {
  const TKvGaussianKernel kernel = BuildGaussianKernel(1.5);
  TKvBitmap expected = TestPicture({9, 31});
  for (int y = 0; y < 31; ++y) {
    BlurRow24(kernel, expected.Pixels<TRGBPixel>(y), expected.Pixels<TRGBPixel>(y));
  }
  // Columns are blurred second, from rows already rounded to bytes. The other order could round
  // differently, and the comparison is exact.
  for (int x = 0; x < 9; ++x) {
    std::array<TRGBPixel, 31> column;
    for (int y = 0; y < 31; ++y) column[y] = expected.GetPixel24(x, y);
    BlurRow24(kernel, column, column);
    for (int y = 0; y < 31; ++y) expected.SetPixel24(x, y, column[y]);
  }
  for (const TKvLocation location : kAllLocations) {
    TKvBitmap picture = TestPicture({9, 31}, kv24RGB, location);
    TKvProgressRecord progress;
    GaussianBlur(picture, 1.5, progress);
    EXPECT_TRUE(SameColors(picture, expected));
  }
}

TEST(Blur, ARectangleIsBlurredOnItsOwn) {
  TKvBitmap gray = Gray(4, {255, 0, 100, 255});
  GaussianBlurRect8(gray, {0, 0, 4, 1}, 0);
  // Clipped to the two middle pixels, whose own edges are repeated. The 255 on either side must
  // not brighten them, so 0 and 100 become 30 and 70.
  GaussianBlurRect8(gray, {1, -1, 3, 9}, 1);
  EXPECT_TRUE(SameColors(gray, Gray(4, {255, 30, 70, 255})));
}

TEST(AlphaEffects, SoftShadowFallsBesideAndBehindThePicture) {
  const TRGBPixel blue = MakeRGBPixel(0, 0, 255);
  TKvProgressRecord progress;
  TKvBitmap square = FloatingSquare(kv24RGB);
  // One corner of the square becomes partly transparent, so that the shadow can show through it.
  square.SetAlphaValue(11, 11, 102);
  SoftShadow(square, {{2, 1}, 0, 50, true, blue}, progress);

  // The picture has grown by 2 on each side, so the square now starts at (10, 10) and its thin
  // corner is at (13, 13). There 102 of 255 parts of white lie over blue, which gives (102, 102,
  // 255) and an opaque pixel.
  ASSERT_EQ(square.GetSize(), (Size{24, 24}));
  EXPECT_EQ(square.GetPixel24(10, 10), kWhite);
  EXPECT_EQ(square.GetAlphaValue(10, 10), 255);
  EXPECT_EQ(square.GetPixel24(15, 12), blue);
  EXPECT_EQ(square.GetAlphaValue(15, 12), 127);
  EXPECT_EQ(square.GetPixel24(13, 13), MakeRGBPixel(102, 102, 255));
  EXPECT_EQ(square.GetAlphaValue(13, 13), 255);
  EXPECT_EQ(square.GetAlphaValue(9, 12), 0);
}

TEST(AlphaEffects, ObjectShadowIsBlackAndBlurred) {
  for (const TKvPixelFormat format : {kv1g, kv24RGB}) {
    // The shadow covers columns 11 to 14, so column 15 is just beside it. Even a radius of 0
    // leaves a third of 255 there, as a 3 x 3 mean would.
    for (const auto& [radius, edge] : {std::pair{0.0, 85}, {1.0, 72}}) {
      TKvBitmap square = FloatingSquare(format);
      ObjectShadow(square, {3, 0}, radius, {8, 8, 12, 12});
      EXPECT_EQ(square.GetPixelRGB(11, 9), kWhite);
      EXPECT_EQ(square.GetAlphaValue(8, 9), 255);
      EXPECT_EQ(square.GetPixelRGB(15, 9), kBlack);
      EXPECT_EQ(square.GetAlphaValue(15, 9), edge);
    }
  }
}

TEST(AlphaEffects, RoundCornersCutAllFourCorners) {
  TKvBitmap picture = TestPicture({100, 50});
  RoundCorners(picture, 10, 10);
  // The cut reaches one pixel further along the top than down the side: (10, 0) goes and (11, 0)
  // stays, while (0, 9) goes and (0, 10) stays.
  for (const Point at : {Point{0, 0}, {99, 0}, {0, 49}, {99, 49}, {10, 0}, {0, 9}}) {
    EXPECT_EQ(picture.GetAlphaValue(at.x, at.y), 0) << at.x << "," << at.y;
  }
  for (const Point at : {Point{50, 25}, {11, 0}, {0, 10}, {4, 4}, {95, 45}, {50, 49}}) {
    EXPECT_EQ(picture.GetAlphaValue(at.x, at.y), 255) << at.x << "," << at.y;
  }
  EXPECT_FALSE(picture.AlphaChannel()->Full);

  // Radii far beyond the picture's size leave nothing of it visible.
  RoundCorners(picture, 900, 900);
  EXPECT_TRUE(picture.AlphaChannel()->IsAllZero());
}

TEST(AlphaEffects, AnEmptyBitmapStaysEmpty) {
  TKvBitmap empty;
  TKvProgressRecord progress;
  GaussianBlur(empty, 2, progress);
  SoftShadow(empty, {{2, 2}, 2, 100, true}, progress);
  ObjectShadow(empty, {2, 2}, 2, {0, 0, 5, 5});
  RoundCorners(empty, 3, 3);
  EXPECT_TRUE(empty.IsEmpty());
  // The effects must not give an empty bitmap an alpha channel on their way out.
  EXPECT_FALSE(empty.HasAlphaChannel());
}

}  // namespace
}  // namespace kovra
