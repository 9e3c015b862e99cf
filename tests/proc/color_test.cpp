/*
 * Checks the colour operations: inverting, filling, adjusting, graying, reordering channels and
 * converting to HSL and back. Most tests run an operation on a small bitmap and compare it with
 * one whose pixels were worked out separately. A rectangle may reach past the picture, in which
 * case only the part inside counts.
 */
#include <gmock/gmock.h>

#include "proc/adjust.h"
#include "proc/fill.h"
#include "proc/hsl.h"
#include "proc/image_proc.h"
#include "support/images.h"

namespace kovra {
namespace {

constexpr TRGBPixel kRed = MakeRGBPixel(255, 0, 0);

// A row long enough for both the wide and the single steps of a kernel.
TKvBitmap RowOf(TRGBPixel color) {
  TKvBitmap row({5, 1}, kv24RGB);
  row.Fill(RGBPixelToColor(color));
  return row;
}

TEST(Negative, InvertsJustTheRectangleInEveryFormat) {
  TKvProgressRecord progress;
  for (const TKvPixelFormat format : kAllPixelFormats) {
    for (const Rect area : {Rect{3, 1, 6, 2}, Rect{8, 0, 16, 3}, Rect{5, 1, 99, 99}}) {
      SCOPED_TRACE(testing::PrintToString(format));
      TKvBitmap picture = TestPicture({21, 3}, format);
      TKvBitmap expected = picture.ConvertedCopy(kv24RGB);
      // In a paletted picture, pixels inside and outside the rectangle share palette entries, so
      // the whole picture is expected to change.
      const Rect changed = format == kv8p ? Rect::Of({21, 3}) : area.ClippedTo({21, 3});
      for (int y = changed.top; y < changed.bottom; ++y) {
        for (int x = changed.left; x < changed.right; ++x) {
          const TRGBPixel inverse =
              ColorToRGBPixel(clWhite ^ RGBPixelToColor(expected.GetPixel24(x, y)));
          // The picture holds Lab values, so the expected colour takes the same way through Lab
          // and picks up the same rounding.
          expected.SetPixel24(x, y,
                              format == kvCIELab ? CIELabToRGB(RGBToCIELab(inverse)) : inverse);
        }
      }
      NegativeRect(picture, area, progress);
      EXPECT_TRUE(SameColors(picture, expected, 1));
    }
  }
}

TEST(Fill, PaintsBitsByTheRedChannelAndKeepsTheirNeighbours) {
  TKvProgressRecord progress;
  TKvBitmap bits({16, 1}, kv1g);
  // Any red above zero sets bits 2 to 12, as the right edge is left out. The second fill has no
  // red and clears bits 6 to 8, whatever its green and blue.
  FillBitmapRect(bits, {2, 0, 13, 1}, MakeRGBPixel(1, 0, 0), progress);
  FillBitmapRect(bits, {6, 0, 9, 1}, MakeRGBPixel(0, 255, 255), progress);
  EXPECT_THAT(bits.Row(0), testing::ElementsAre(0b00111100, 0b01111000, 0, 0));
}

TEST(Adjustment, FollowsItsCurves) {
  // Contrast moves levels away from 170 or towards it: at 100, 169 falls to 106 and 171 rises to
  // 234, and at -100 all three channels end on 170. Saturation works around the plain mean of the
  // channels, (10 + 20 + 61) / 3 = 30.
  const struct {
    int brightness, contrast, saturation;
    TRGBPixel before, after;
  } cases[] = {
      {0, 0, 0, {0, 77, 255}, {0, 77, 255}},       {-50, 0, 0, {0, 1, 255}, {0, 1, 128}},
      {95, 0, 0, {0, 131, 132}, {0, 254, 255}},    {0, -50, 0, {0, 170, 255}, {50, 170, 230}},
      {0, 50, 0, {40, 100, 200}, {0, 71, 212}},    {0, 100, 0, {169, 170, 171}, {106, 170, 234}},
      {0, -100, 0, {0, 77, 255}, {170, 170, 170}}, {0, 0, -100, {10, 20, 61}, {30, 30, 30}},
      {0, 0, 100, {10, 100, 190}, {0, 100, 255}},
  };
  for (const auto& test : cases) {
    TKvBitmap row = RowOf(test.before);
    TImageProc proc;
    proc.AttachBitmap(&row);
    proc.AdjustBrightnessContrastSaturation(test.brightness, test.contrast, test.saturation);
    EXPECT_TRUE(SameColors(row, RowOf(test.after))) << &test - cases;
  }
}

TEST(Adjustment, WeighsGrayAndReordersChannels) {
  TKvProgressRecord progress;
  TKvBitmap row = RowOf(kRed);
  ConvertToGrayRect(row, {1, 0, 9, 9}, progress);
  EXPECT_EQ(row.GetPixel24(0, 0), kRed);
  EXPECT_EQ(row.GetPixel24(4, 0), GrayPixel(53));

  // The bytes 1, 2, 3 are blue, green and red, and the letters say which channel goes to each
  // place, so \"grb\" gives 2, 3, 1. Case does not matter, and an order that is too short or has
  // an unknown letter changes nothing.
  const std::pair<const char*, TRGBPixel> orders[] = {
      {"RGB", {3, 2, 1}}, {"grb", {2, 3, 1}}, {"RG", {1, 2, 3}}, {"RGX", {1, 2, 3}}};
  for (const auto& [order, expected] : orders) {
    row = RowOf({1, 2, 3});
    ReorderChannels(row, order, progress);
    EXPECT_TRUE(SameColors(row, RowOf(expected))) << order;
  }
}

TEST(Hsl, PlacesKnownColoursAndLosesNone) {
  const HslColor blue = RGBToHSL(MakeRGBPixel(0, 0, 255));
  EXPECT_DOUBLE_EQ(blue.hue, 2.0 / 3);
  EXPECT_EQ(blue.saturation, 1);
  EXPECT_EQ(blue.lightness, 0.5);
  // A hue of 1 is a full turn back to red, and a saturation above 1 counts as 1.
  EXPECT_EQ(HSLToRGB({1, 7, 0.5}), kRed);
  // The step samples about 16,800 colours and varies all three channels.
  for (TColor color = 0; color <= clWhite; color += 997) {
    ASSERT_EQ(HSLToRGB(RGBToHSL(ColorToRGBPixel(color))), ColorToRGBPixel(color));
  }
}

}  // namespace
}  // namespace kovra
