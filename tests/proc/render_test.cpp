/*
 * Checks drawing of a bitmap onto another with scaling, clipping, blending, transparency and
 * display settings. Blend formulas and settings are tested on single pixels through Dot and
 * Rendered, where results can be worked out by hand. Geometry is tested against pictures that the
 * resampling code produced, cut out with Part. A final random run looks for pixels written outside
 * the target rectangle.
 */
#include "proc/render.h"

#include <climits>
#include <random>

#include "support/images.h"

namespace kovra {
namespace {

using enum TKvBlendOperation;

constexpr Rect kDot{0, 0, 1, 1};

TKvBitmap Dot(TKvPixelFormat format, double value) {
  TKvBitmap dot({1, 1}, format);
  dot.Fill(value);
  return dot;
}

// Draws one pixel over another in 24-bit, which is black unless stated, so with default options
// the result shows the source alone.
TRGBPixel Rendered(const TKvBitmap& dot, const RenderOptions& options = {}, TColor over = clBlack) {
  TKvBitmap dest = Dot(kv24RGB, over);
  RenderToTKvBitmap(dot, dest, kDot, kDot, options);
  return dest.GetPixel24(0, 0);
}

TKvBitmap Part(const TKvBitmap& bitmap, Rect rect) {
  TKvBitmap part = bitmap.NewLike(rect.GetSize(), bitmap.GetPixelFormat());
  bitmap.CopyRectTo(part, rect.left, rect.top, 0, 0, rect.Width(), rect.Height());
  return part;
}

TEST(Blend, ChannelFormulasGiveTheWorkedValues) {
  // Blue, green and red, for every operation up to kStamp.
  const TRGBPixel results[] = {{200, 60, 255},  {255, 200, 255}, {100, 80, 255},  {0, 2, 0},
                               {78, 32, 0},     {236, 188, 255}, {64, 12, 0},     {172, 176, 255},
                               {200, 140, 255}, {100, 60, 0},    {150, 100, 127}, {222, 168, 255},
                               {210, 200, 255}, {144, 135, 255}, {156, 80, 0},    {189, 65, 255},
                               {133, 106, 0},   {134, 106, 0},   {255, 183, 255}, {57, 0, 0},
                               {255, 133, 255}, {115, 0, 0},     {185, 91, 255},  {156, 66, 128},
                               {181, 100, 255}, {255, 31, 255},  {135, 35, 0},    {225, 0, 0},
                               {44, 0, 0},      {157, 91, 128},  {244, 4, 254}};
  // The position in the table is the number of the operation. With 200, 60, 255 over 100, 140, 0,
  // the second entry is a sum cut at 255, and the fifth a product divided by 255: 200 * 100 / 255
  // = 78.
  for (uint8_t operation = 0; const TRGBPixel expected : results) {
    TRGBPixel pixel{100, 140, 0};
    BlendPixel({200, 60, 255}, pixel, static_cast<TKvBlendOperation>(operation));
    EXPECT_EQ(pixel, expected) << int{operation};
    ++operation;
  }
}

TEST(Blend, WholePixelOperationsTakeTheirComponents) {
  const TRGBPixel beneath = MakeRGBPixel(50, 50, 150);
  // The source is pure red, with full saturation and lightness one half; the pixel beneath has
  // saturation one half. Hue and lightness from the source with saturation from beneath thus give
  // 191, 64, 64. A number past the last operation leaves the pixel unchanged.
  const std::pair<TKvBlendOperation, TRGBPixel> cases[] = {
      {kRed, MakeRGBPixel(255, 50, 150)},
      {kGreen, MakeRGBPixel(50, 0, 150)},
      {kBlue, MakeRGBPixel(50, 50, 0)},
      {kHue, MakeRGBPixel(150, 50, 50)},
      {kSaturation, MakeRGBPixel(0, 0, 200)},
      {kColor, MakeRGBPixel(200, 0, 0)},
      {kHueAndLightness, MakeRGBPixel(191, 64, 64)},
      {static_cast<TKvBlendOperation>(kBlendOperationCount), beneath}};
  for (const auto& [operation, expected] : cases) {
    TKvBitmap dest = Dot(kv24RGB, RGBPixelToColor(beneath));
    BlendPixel(MakeRGBPixel(255, 0, 0), *dest.GetPixel24Ptr(0, 0), operation);
    EXPECT_TRUE(SameColors(dest, Dot(kv24RGB, RGBPixelToColor(expected)), 1))
        << static_cast<int>(operation);
  }
}

TEST(Render, ShowsEveryFormatScaledAndClippedInEveryStorage) {
  for (const TKvPixelFormat format : kAllPixelFormats) {
    const TKvBitmap source = TestPicture({20, 12}, format, kvFile);
    for (const int zoom : {1, 2}) {
      TKvBitmap zoomed({20 * zoom, 12 * zoom}, format);
      TKvProgressRecord progress;
      ResampleNearest(source, zoomed, progress);
      for (const TKvLocation location : kAllLocations) {
        TKvBitmap dest = TestPicture({9, 7}, kv24RGB, location);
        // The target starts left of and above the bitmap, so its pixel (0, 0) shows (6, 2) of the
        // zoomed picture, and the 9 by 7 pixels end before (15, 9).
        RenderToTKvBitmap(source, dest, {-6, -2, 20 * zoom - 6, 12 * zoom - 2}, {0, 0, 20, 12},
                          {.ReuseRows = true});
        EXPECT_TRUE(SameColors(dest, Part(zoomed, {6, 2, 15, 9})))
            << testing::PrintToString(format);
      }
    }
  }
}

TEST(Render, CoversByTheLesserOfAlphaAndTransparency) {
  TKvBitmap white = Dot(kv24RGB, clWhite);
  EXPECT_EQ(Rendered(white, {.Transparency = 128}), GrayPixel(127));
  // Transparency mixes the blended colour with the one beneath: the difference of 255 and 200 is
  // 55, and half way between 55 and 200 lies 127.
  EXPECT_EQ(Rendered(white, {.Transparency = 128, .BlendOp = kDifference}, 0xC8C8C8),
            GrayPixel(127));
  white.GetAlphaChannel();
  EXPECT_EQ(Rendered(white), kWhite);
  white.SetAlphaValue(0, 0, 64);
  // Alpha 64 is less than 128 and decides alone, giving a quarter of white. Multiplying the two
  // would give about half of that.
  EXPECT_EQ(Rendered(white, {.Transparency = 128}), GrayPixel(63));
  EXPECT_EQ(Rendered(white, {.UseAlpha = false}), kWhite);
}

TEST(Render, AppliesTheDisplaySettings) {
  for (const TKvPixelFormat format : {kv8g, kv16g, kv32f}) {
    // The range from 100 to 200 is stretched to 0 to 255: 150 gives 50 * 255 / 100 = 127, and
    // values outside the range are cut off.
    for (const auto& [value, shown] : {std::pair{150, 127}, {40, 0}, {250, 255}}) {
      TKvBitmap gray = Dot(format, value);
      gray.DisplayMin = 100;
      gray.DisplayMax = 200;
      EXPECT_EQ(Rendered(gray).Green, shown);
    }
  }
  for (const TKvPixelFormat format : {kv24RGB, kv32RGB}) {
    TKvBitmap color = Dot(format, 0x969696);
    color.Contrast = 10;
    color.RedOffset = -30;
    // The offset comes first and the contrast then doubles the distance from 128. Red: 150 - 30 =
    // 120, which is 8 below and ends at 112. Green: 150 is 22 above and ends at 172.
    EXPECT_EQ(Rendered(color), MakeRGBPixel(112, 172, 172));
    color.Contrast = -100;
    EXPECT_EQ(Rendered(color), GrayPixel(128));
  }
  TKvBitmap deep({1, 1}, kvRGB48);
  deep.SetPixel48(0, 0, {1000, 40000, 60000});
  deep.Contrast = 10;
  // Channels are reduced to 8 bits before the contrast: 40000 becomes 156, 28 above the middle,
  // and ends at 184. The other two run past the ends and are cut to 0 and 255.
  EXPECT_EQ(Rendered(deep), MakeRGBPixel(0, 184, 255));
}

TEST(Render, FiltersThePartThatIsDrawn) {
  const Rect part{8, 4, 28, 20};
  for (const TKvPixelFormat format : {kv1g, kv24RGB}) {
    const TKvBitmap source = TestPicture({40, 30}, format);
    TKvBitmap expected({33, 21}, kv24RGB);
    TKvProgressRecord progress;
    // Filtering a cut-out copy is the model, so pixels around the part must not leak in through
    // the filter when the whole source is drawn.
    ResampleFiltered(Part(source, part), expected, rfLanczos3, progress);

    TBitmap platform(expected.GetSize(), pf24bit);
    RenderToVclBitmap(source, platform, {0, 0, 33, 21}, part, {.Filter = rfLanczos3});
    TKvBitmap dest;
    dest.Assign(platform);
    EXPECT_TRUE(SameColors(dest, expected));

    // Wipes the first result, so that the second comparison cannot pass on old pixels.
    dest.Fill(clBlack);
    StretchRectTo(source, dest, {0, 0, 33, 21}, part, rfLanczos3, 255);
    EXPECT_TRUE(SameColors(dest, expected));
  }
}

TEST(Render, KeptMapsDrawTheSamePictureUnderAnotherClipRectangle) {
  const TKvBitmap source = TestPicture({20, 12});
  const Rect target{2, 1, 29, 18};
  TKvBitmap expected({30, 20}, kv24RGB);
  RenderToTKvBitmap(source, expected, target, {0, 0, 20, 12});

  TKvBitmap dest({30, 20}, kv24RGB);
  RenderMaps maps;
  // The first call fills the maps while only columns from 11 on are visible. The second reuses
  // them for the columns before that, so they must not be limited to the first clip rectangle.
  RenderToTKvBitmapEx(source, dest, maps, target, {0, 0, 20, 12},
                      {.ClipRect = Rect{11, 0, 30, 20}});
  EXPECT_TRUE(Part(dest, {0, 0, 11, 20}).IsAllZero());
  RenderToTKvBitmapEx(source, dest, maps, target, {0, 0, 20, 12}, {.ClipRect = Rect{0, 0, 11, 20}});
  EXPECT_TRUE(SameColors(dest, expected));
}

TEST(Render, StretchRectToWritesTheAlphaChannel) {
  TKvBitmap source = TestPicture({2, 1});
  source.SetAlphaValue(0, 0, 30);
  TKvBitmap dest({5, 1}, kv24RGB);
  StretchRectTo(source, dest, {-1, 0, 3, 1}, {0, 0, 2, 1}, rfNone, 200);

  const auto alpha = dest.AlphaChannel()->Pixels<uint8_t>(0);
  // Each source pixel covers two columns, the first of them off the left edge. Column 0 keeps
  // alpha 30, the next two get the lesser of 255 and 200, and the last two lie outside the target
  // and stay opaque.
  EXPECT_EQ(Bytes(alpha.begin(), alpha.end()), (Bytes{30, 200, 200, 255, 255}));
  EXPECT_FALSE(dest.AlphaChannel()->Full);
  EXPECT_EQ(dest.GetPixel24(0, 0), source.GetPixel24(0, 0));
  EXPECT_EQ(dest.GetPixel24(2, 0), source.GetPixel24(1, 0));
}

TEST(Render, RandomRectanglesChangeNothingOutsideTheirTarget) {
  std::mt19937 random(2);
  const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
  // Right and bottom are drawn independently of left and top, so some rectangles are empty or
  // reversed.
  const auto rect = [&] { return Rect{below(30) - 15, below(30) - 15, below(40), below(40)}; };
  for (int round = 0; round < 600; ++round) {
    const TKvPixelFormat format = round % 3 == 0 ? kv1g : kAllPixelFormats[below(10)];
    TKvBitmap source =
        TestPicture({1 + below(24), 1 + below(24)}, round % 3 == 1 ? kv24RGB : format);
    if (below(2) == 0) AddTestAlpha(source);
    const auto filter = static_cast<TResampleFilter>(below(14));
    const Rect target = rect();
    TKvBitmap dest({17, 13}, kv24RGB);
    RenderToTKvBitmap(source, dest, target, rect(),
                      {255 - below(2), filter, static_cast<TKvBlendOperation>(below(40)), true,
                       below(2) == 0, rect()});
    StretchRectTo(source, dest, target, rect(), filter, 100);

    // Clearing the target must leave nothing but zeros; whatever remains was written outside it.
    // FillRect includes its last row and column, hence the - 1.
    if (!target.IsEmpty())
      dest.FillRect(target.left, target.top, target.right - 1, target.bottom - 1, 0);
    ASSERT_TRUE(dest.IsAllZero()) << round;

    // The width of this rectangle does not fit in an int. The pixels are not checked here; the
    // calls only have to come to an end.
    const Rect everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    RenderToTKvBitmap(source, dest, everything, rect(), {.Filter = filter});
    RenderToTKvBitmap(source, dest, rect(), everything, {.Filter = filter});
  }
}

}  // namespace
}  // namespace kovra
