/*
 * Checks turns and rotations of bitmaps. Exact turns are compared with Upright, a slow model that
 * fetches each target pixel through StoredPixel; ExpectOrientation applies the change to a picture
 * in the storage under test and builds the expected one separately in memory. Angles between the
 * quarter turns have no such model, so kMethods lists combinations of format and quality, and the
 * tests check what must hold for them: where a bright spot lands, the canvas size, an even colour
 * and the alpha of the corners.
 */
#include <climits>
#include <cmath>
#include <numbers>

#include "proc/orientation.h"
#include "proc/rotate.h"
#include "support/images.h"

namespace kovra {
namespace {

// The pixel of the stored image that belongs at (x, y) of the upright one.
Point StoredPixel(int orientation, Size stored, int x, int y) {
  // The orientation indexes the table directly, so it must lie in 1 to 8. The last four entries
  // exchange x and y. For orientation 6 and a stored image of 10 by 3, upright (0, 0) comes from
  // stored (0, 2), the bottom left corner.
  const int right = stored.width - 1;
  const int bottom = stored.height - 1;
  const Point points[] = {{x, y}, {right - x, y},  {right - x, bottom - y}, {x, bottom - y},
                          {y, x}, {y, bottom - x}, {right - y, bottom - x}, {right - y, x}};
  return points[orientation - 1];
}

// The stored picture must have an alpha channel, because it is read for each pixel. The result is
// 24-bit whatever the stored format was, so callers compare colours and not raw rows.
TKvBitmap Upright(const TKvBitmap& stored, int orientation) {
  const Size size = stored.GetSize();
  TKvBitmap upright(orientation < 5 ? size : Size{size.height, size.width}, kv24RGB);
  for (int y = 0; y < upright.GetHeight(); ++y) {
    for (int x = 0; x < upright.GetWidth(); ++x) {
      const Point from = StoredPixel(orientation, size, x, y);
      upright.SetPixel24(x, y, stored.GetPixelRGB(from.x, from.y));
      upright.SetAlphaValue(x, y, stored.AlphaChannel()->GetPixel8(from.x, from.y));
    }
  }
  return upright;
}

TKvBitmap PictureWithAlpha(Size size, TKvPixelFormat format, TKvLocation location = kvMemory) {
  TKvBitmap picture = TestPicture(size, format, location);
  picture.AttachAlphaChannel(TestPicture(size, kv8g));
  return picture;
}

template <class Change>
void ExpectOrientation(Size size, TKvPixelFormat format, TKvLocation location, int orientation,
                       Change change) {
  SCOPED_TRACE(testing::PrintToString(std::tuple(size, format, int(location), orientation)));
  TKvBitmap picture = PictureWithAlpha(size, format, location);
  // Built from the same pattern but in the default storage, so that an error tied to the tested
  // storage cannot show up on both sides of the comparison.
  const TKvBitmap expected = Upright(PictureWithAlpha(size, format), orientation);
  change(picture);
  EXPECT_EQ(picture.GetPixelFormat(), format);
  EXPECT_TRUE(SameColors(picture, expected));
  EXPECT_TRUE(SameAlpha(picture, expected));
}

void ExpectAllOrientations(Size size, TKvPixelFormat format, TKvLocation location) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    ExpectOrientation(size, format, location, orientation,
                      [&](TKvBitmap& picture) { ApplyEXIFOrientation(picture, orientation); });
  }
}

TEST(Orientation, TurnsEveryFormatAndItsAlphaInEveryStorage) {
  for (const TKvLocation location : kAllLocations) {
    for (const TKvPixelFormat format : kAllPixelFormats) {
      // Not every storage can hold every format, and the pairs that do not fit are passed over.
      if (BitmapIn(location).CanHold(format)) ExpectAllOrientations({10, 3}, format, location);
    }
  }
}

TEST(Orientation, IsExactAcrossTilesAndPartialBytes) {
  // In a bilevel image 16 by 8 fills whole bytes both before and after a turn, while 523, 9, 131,
  // 67 and 70 leave 3, 1, 3, 3 and 6 bits in the last byte of a row.
  for (const Size size : {Size{1, 1}, {16, 8}, {523, 9}, {9, 131}, {67, 70}}) {
    ExpectAllOrientations(size, kv1g, kvMemory);
  }
  ExpectAllOrientations({67, 70}, kv24RGB, kvFile);
}

TEST(Orientation, TurnsAPlatformBitmapWithoutPaddingWhereItLies) {
  for (const TKvPixelFormat format : {kv8p, kv24RGB, kv32RGB}) {
    // Rows of a platform bitmap are padded to four bytes. Widths 12 and 8 need no padding in these
    // formats, but 7 pixels take 7 or 21 bytes in the first two, which covers the padded case as
    // well.
    for (const Size size : {Size{12, 16}, {8, 300}, {7, 300}}) {
      ExpectAllOrientations(size, format, kvTBitmap);
    }
  }
  TKvBitmap picture({8, 300}, kv24RGB, kvTBitmap);
  // After orientation 6 the picture is 300 by 8, so row 7 is its last. Finding it at the address
  // of the old last row shows that the turn reused the pixel memory.
  const uint8_t* bottomRow = picture.GetScanline(299);
  ApplyEXIFOrientation(picture, 6);
  EXPECT_EQ(picture.GetScanline(7), bottomRow);
}

TEST(Rotation, EveryMultipleOf90IsAnExactTurn) {
  // Positive angles turn counter-clockwise, so 90 equals orientation 8 and -90 equals 6. The two
  // large values are a multiple of 360 plus or minus 90 and lie just inside the int range. Angles
  // that are not finite must leave the picture as it is.
  const std::pair<double, int> cases[] = {
      {90, 8},  {-270, 8}, {450, 8}, {-90, 6},      {270, 6},        {-180, 3},
      {540, 3}, {360, 1},  {NAN, 1}, {INFINITY, 1}, {2147483610, 8}, {-2147483610, 6}};
  TKvProgressRecord progress;
  for (const auto& test : cases) {
    for (const TKvPixelFormat format : {kv1g, kv8p, kv24RGB, kvRGB48}) {
      ExpectOrientation({11, 5}, format, kvMemory, test.second, [&](TKvBitmap& picture) {
        RotateImage(picture, test.first, true, kvrqBicubic, clWhite, progress);
      });
    }
  }
}

// One way through the rotation code. At 30 degrees the exact bounding box is 60 cos + 40 sin =
// 71.96 by 60 sin + 40 cos = 64.64, and each method arrives at its own whole size near that.
struct Method {
  TKvPixelFormat format;
  bool antiAlias;
  TKvRotateQuality quality;
  Size sizeAt30;  // Of a 60 by 40 image.
};

constexpr Method kMethods[] = {
    {kv1g, false, kvrqNearest, {71, 64}},   {kv8g, false, kvrqNearest, {73, 65}},
    {kvRGB48, true, kvrqBicubic, {73, 65}}, {kv24RGB, false, kvrqBicubic, {74, 65}},
    {kv24RGB, true, kvrqNearest, {74, 65}}, {kv24RGB, true, kvrqBilinear, {73, 65}},
    {kv24RGB, true, kvrqBicubic, {73, 65}},
};

TKvBitmap Rotated(TKvBitmap picture, double angle, const Method& method, TColor background) {
  TKvProgressRecord progress;
  RotateImage(picture, angle, method.antiAlias, method.quality, background, progress);
  return picture;
}

// Where the light of an image lies on average, seen from its centre.
std::pair<double, double> CenterOfLight(const TKvBitmap& picture) {
  // Pixels count at their centres, hence the 0.5, weighted by green. An entirely black image would
  // give 0 / 0, so there must be some light in it.
  double sumX = 0, sumY = 0, total = 0;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const int light = picture.GetPixelRGB(x, y).Green;
      sumX += light * (x + 0.5 - picture.GetWidth() / 2.0);
      sumY += light * (y + 0.5 - picture.GetHeight() / 2.0);
      total += light;
    }
  }
  return {sumX / total, sumY / total};
}

TEST(Rotation, CarriesASpotCounterClockwiseInTheImageAndItsAlpha) {
  for (const Method& method : kMethods) {
    for (const double angle :
         {30.0, -17.5, 135.0, 200.0, -100.0, double{INT_MAX}, double{INT_MIN}}) {
      SCOPED_TRACE(testing::PrintToString(std::tuple(&method - kMethods, angle)));
      TKvBitmap picture({60, 40}, method.format);
      // Both corners are included, so the spot covers 46 to 53 by 6 to 13 and its middle lies at
      // (50, 10), which is (20, -10) from the centre of the image.
      picture.FillRect(46, 6, 53, 13, clWhite);
      picture.GetAlphaChannel()->Fill(0);
      picture.GetAlphaChannel()->FillRect(46, 6, 53, 13, 255);
      picture = Rotated(std::move(picture), angle, method, clBlack);

      ASSERT_EQ(picture.AlphaChannel()->GetSize(), picture.GetSize());
      // Reducing first keeps the sine and cosine exact for huge angles: INT_MAX leaves 127 degrees
      // and INT_MIN leaves -128.
      const double theta = std::fmod(angle, 360) * std::numbers::pi / 180;
      for (const TKvBitmap* part : {&picture, picture.AlphaChannel()}) {
        const auto [x, y] = CenterOfLight(*part);
        EXPECT_NEAR(x, 20 * std::cos(theta) - 10 * std::sin(theta), 2);
        EXPECT_NEAR(y, -20 * std::sin(theta) - 10 * std::cos(theta), 2);
      }
    }
  }
}

TEST(Rotation, GrowsTheCanvasWithTransparentBackgroundAndKeepsAnEvenColour) {
  for (const Method& method : kMethods) {
    SCOPED_TRACE(&method - kMethods);
    constexpr TColor kOddGray = 0x656565;
    TKvBitmap picture({60, 40}, method.format);
    picture.Fill(kOddGray);
    picture.GetAlphaChannel();
    // Read back after filling, because a bilevel image cannot hold this gray and the comparison
    // needs the colour that was really stored.
    const TRGBPixel color = picture.GetPixelRGB(0, 0);
    picture = Rotated(std::move(picture), 30, method, kOddGray);

    TKvBitmap even(method.sizeAt30, kv24RGB);
    even.Fill(RGBPixelToColor(color));
    EXPECT_TRUE(SameColors(picture, even));
    EXPECT_EQ(picture.GetAlphaValue(0, 0), 0);
    EXPECT_EQ(picture.GetAlphaValue(35, 32), 255);
    EXPECT_FALSE(picture.AlphaChannel()->Full);
  }
}

TEST(Rotation, GivesTheSamePixelsInEveryStorageAndNeverAnEmptyImage) {
  for (const Method& method : kMethods) {
    for (const Size size : {Size{1, 1}, {1, 20}, {23, 17}}) {
      // The smallest angle is almost no rotation at all, yet it must neither round a side of a 1
      // by 1 image down to zero nor be lost in one storage only.
      for (const double angle : {0.0004, 1.0, 125.0}) {
        const auto rotatedIn = [&](TKvLocation location) {
          return Rotated(TestPicture(size, method.format, location), angle, method, clWhite);
        };
        const TKvBitmap expected = rotatedIn(kvMemory);
        EXPECT_FALSE(expected.IsEmpty());
        EXPECT_TRUE(SameColors(rotatedIn(kvFile), expected));
        if (method.format == kvRGB48) continue;
        EXPECT_TRUE(SameColors(rotatedIn(kvTBitmap), expected));
      }
    }
  }
}

TEST(Rotation, BilevelCornersAreWhiteOnlyWhenEveryChannelOfTheBackgroundIsLit) {
  // At 45 degrees the corner pixel lies outside the turned square and shows only background. A
  // colour with blue at zero gives black, although it is bright, and 1 in each channel is enough
  // for white.
  const auto corner = [](TColor background) {
    return Rotated(TestPicture({20, 20}, kv1g), 45, kMethods[0], background).GetPixelRGB(0, 0);
  };
  EXPECT_EQ(corner(0x00FFFF), kBlack);
  EXPECT_EQ(corner(0x010101), kWhite);
}

TEST(Rotation, IntoAnotherBitmapKeepsFormatAndPalette) {
  TKvProgressRecord progress;
  for (const TKvPixelFormat format : {kv1g, kv8p, kv24RGB}) {
    const TKvBitmap source = PictureWithAlpha({61, 41}, format);
    // The same destination serves both calls, so the second must replace the size left by the
    // first. The source has odd sides and thus a middle pixel, (30, 20), which the rotation keeps
    // in the middle.
    TKvBitmap dest;
    RotateToBitmap(source, dest, 180, clBlack, progress);
    EXPECT_TRUE(SameColors(dest, Upright(source, 3)));
    RotateToBitmap(source, dest, 30, clBlack, progress);
    EXPECT_EQ(dest.GetSize(), (Size{72, 65}));
    EXPECT_EQ(dest.GetPixelFormat(), format);
    EXPECT_EQ(dest.GetPixelRGB(36, 32), source.GetPixelRGB(30, 20));
  }
}

}  // namespace
}  // namespace kovra
