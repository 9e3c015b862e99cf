/*
 * Checks how an image with unequal resolutions is rescaled until both are the same. AdjustDPI
 * changes the image held by a TImageIO, while AdjustBitmapDPI returns a new bitmap and leaves its
 * source alone. Hold sets up the picture and its parameters for each test.
 */
#include "io/resolution.h"

#include "io/image_io.h"
#include "support/images.h"

namespace kovra {
namespace {

void Hold(TImageIO& io, TKvBitmap picture, int dpiX, int dpiY) {
  io.Params.Width = picture.GetWidth();
  io.Params.Height = picture.GetHeight();
  io.Params.SetDpi(dpiX, dpiY);
  *io.KvBitmap() = std::move(picture);
}

TEST(Resolution, AdjustDPIRescalesTheShorterSide) {
  // The shorter side in pixels takes on the resolution of the longer: 200 x 100 at 100 x 200 dpi
  // becomes 100 * 100 / 200 = 50 rows. A resolution of 0 changes nothing, and a side never drops
  // below 1, as in 1 * 10 / 200.
  const struct {
    Size size;
    int dpiX, dpiY;
    Size expected;
    int expectedDpiY;
  } cases[] = {{{200, 100}, 100, 200, {200, 50}, 100}, {{100, 200}, 100, 200, {200, 200}, 200},
               {{20, 10}, 96, 96, {20, 10}, 96},       {{20, 10}, 0, 96, {20, 10}, 96},
               {{20, 1}, 10, 200, {20, 1}, 10},        {{60, 29}, 200, 100, {60, 58}, 200}};
  for (const auto& c : cases) {
    TImageIO io;
    Hold(io, TestPicture(c.size), c.dpiX, c.dpiY);
    io.AdjustDPI();
    EXPECT_EQ(io.KvBitmap()->GetSize(), c.expected);
    EXPECT_EQ(io.Params.DpiY, c.expectedDpiY);
    EXPECT_EQ(io.Params.ExifYResolution, c.dpiY);
  }
}

TEST(Resolution, AdjustDPIKeepsPaletteAndAlphaAndFiltersOnlyInRgb) {
  for (const TKvLocation location : kAllLocations) {
    for (const bool filtered : {false, true}) {
      TKvBitmap picture = TestPicture({12, 5}, kv8p, location);
      AddTestAlpha(picture);
      const TRGBPixel color = picture.GetPixelRGB(7, 3);
      const uint8_t alpha = picture.GetAlphaValue(7, 3);

      TImageIO io;
      io.FilteredAdjustDPI = filtered;
      Hold(io, std::move(picture), 200, 100);
      io.AdjustDPI();
      TKvBitmap& result = *io.KvBitmap();
      ASSERT_EQ(result.GetSize(), (Size{12, 10}));
      EXPECT_EQ(result.GetPixelFormat(), filtered ? kv24RGB : kv8p);
      // The height doubles from 5 to 10, so row 3 lands on row 6. Filtering may blend colors,
      // hence the color is compared only without it.
      EXPECT_EQ(result.GetAlphaValue(7, 6), alpha);
      EXPECT_TRUE(filtered || result.GetPixelRGB(7, 6) == color);
    }
  }
}

TEST(Resolution, AnImpossibleSizeRaisesAndKeepsTheImage) {
  TImageIO io;
  // This asks for 10 * 2,000,000,000 / 2 rows, ten billion, which no 32-bit int holds.
  Hold(io, TestPicture({20, 10}), 2'000'000'000, 2);
  EXPECT_THROW(io.AdjustDPI(), std::bad_alloc);
  EXPECT_TRUE(SameColors(*io.KvBitmap(), TestPicture({20, 10})));
}

TEST(Resolution, AdjustBitmapDPIReturnsANewBitmapOnlyWhenNeeded) {
  TImageIO io;
  Hold(io, TestPicture({20, 10}), 100, 200);
  const std::optional<TKvBitmap> result = AdjustBitmapDPI(*io.KvBitmap(), io.Params, false);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetSize(), (Size{20, 5}));
  EXPECT_EQ(io.KvBitmap()->GetSize(), (Size{20, 10}));
  EXPECT_EQ(io.Params.ExifYResolution, 100);
  // The first call also updated the parameters, so the second finds equal resolutions, though the
  // bitmap still has its old size.
  EXPECT_FALSE(AdjustBitmapDPI(*io.KvBitmap(), io.Params, false));
}

}  // namespace
}  // namespace kovra
