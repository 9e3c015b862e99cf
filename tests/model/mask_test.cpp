/*
 * Checks how a mask is filled from polygons, moved, resized and used to copy pixels. Most tests
 * build a mask with Filled and compare it as rows of text, one character per pixel, so a failure
 * shows the shape. The bounds X1 to Y2 are checked too, since they must follow the content after a
 * fill or a move.
 */
#include "model/mask.h"

#include <gmock/gmock.h>

#include "support/images.h"

namespace kovra {
namespace {

using testing::ElementsAre;

// A point with this x ends one polygon and lets the next begin in the same list; it is not a
// corner.
constexpr Point kBreak{TKvMask::kPolygonBreak, 0};

std::vector<std::string> Drawing(const TKvMask& mask) {
  std::vector<std::string> rows(mask.Height());
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) rows[y] += mask.IsPixelSet(x, y) ? '#' : '.';
  }
  return rows;
}

// The bounds are inclusive: a mask 10 wide that is set up to its right edge has X2 equal to 9.
std::array<int, 4> Box(const TKvMask& mask) { return {mask.X1, mask.Y1, mask.X2, mask.Y2}; }

// A 1-bit mask is filled with 1, an 8-bit mask with 128, about half strength, so that blending can
// be tested.
TKvMask Filled(Size size, int bits, const std::vector<Point>& points) {
  TKvMask mask;
  mask.Allocate(size.width, size.height, bits);
  mask.FillPolygons(bits == 1 ? 1 : 128, points);
  return mask;
}

TEST(Mask, FillsPolygonsByTheEvenOddRule) {
  // The square from 1 to 3 sets pixels 1 and 2 only, as its far edges are left out. The triangle
  // starts above the mask and reaches past its right side, and is clipped to it.
  const TKvMask two = Filled(
      {10, 4}, 1, {{1, 1}, {3, 1}, {3, 3}, {1, 3}, kBreak, {6, -2}, {12, 4}, {6, 4}, kBreak});
  EXPECT_THAT(Drawing(two), ElementsAre("......##..",  //
                                        ".##...###.",  //
                                        ".##...####",  //
                                        "......####"));
  EXPECT_THAT(Box(two), ElementsAre(1, 0, 9, 3));

  // This outline crosses itself at (2, 2), and its last point is joined back to the first without
  // being repeated.
  EXPECT_THAT(Drawing(Filled({4, 4}, 8, {{0, 0}, {4, 0}, {0, 4}, {4, 4}})),
              ElementsAre("####", ".##.", "....", ".##."));
  EXPECT_TRUE(Filled({9, 2}, 1, {{-1, -1}, {20, -1}, {20, 5}, {-1, 5}}).Full);
  EXPECT_TRUE(Filled({4, 4}, 1, {{0, 9}, {4, 9}, {4, 12}}).IsEmpty());
}

// Without clipping, the move is shortened to keep the content whole: columns 2 to 5 can go only 4
// to the right in a width of 10, and dx reports that. With clipping, columns 6 to 9 moved by -8
// keep only 0 and 1.
TEST(Mask, MovesItsContentWithOrWithoutClipping) {
  for (const int bits : {1, 8}) {
    TKvMask mask = Filled({10, 2}, bits, {{2, 0}, {6, 0}, {6, 1}, {2, 1}});
    int dx = 9, dy = 1;
    mask.MoveContent(dx, dy, false);
    EXPECT_EQ(dx, 4);
    EXPECT_THAT(Drawing(mask), ElementsAre("..........", "......####"));

    dx = -8, dy = -1;
    mask.MoveContent(dx, dy, true);
    EXPECT_THAT(Drawing(mask), ElementsAre("##........", ".........."));
    EXPECT_THAT(Box(mask), ElementsAre(0, 0, 1, 0));

    // Shrinking discards what lies outside, so growing again must not bring the second pixel back.
    mask.Resize(1, 1);
    mask.Resize(3, 2);
    EXPECT_THAT(Drawing(mask), ElementsAre("#..", "..."));
  }
}

TEST(Mask, CopiesPixelsOfEveryFormatThroughItself) {
  const std::vector<Point> square = {{2, 1}, {5, 1}, {5, 3}, {2, 3}};
  for (const TKvPixelFormat format : kAllPixelFormats) {
    TKvBitmap image = TestPicture({7, 5}, format);
    TKvBitmap expected = TestPicture({7, 5}, format);
    // The box is as large as the mask's bounds, 3 by 2, not as the image; its corner lands at (2,
    // 1).
    TKvBitmap box = TestPicture({3, 2}, format);
    box.CopyRectTo(expected, 0, 0, 2, 1, 3, 2);
    Filled({7, 5}, 1, square).CopyMaskedPixels(image, box, false, true, false);
    EXPECT_TRUE(SameColors(image, expected)) << testing::PrintToString(format);
  }

  TKvBitmap black({7, 5}, kv8g);
  TKvBitmap white({7, 5}, kv8g);
  white.Fill(255);
  Filled({7, 5}, 8, square).CopyMaskedPixels(black, white, false, false, true);
  // The mask value 128 mixes 0 and 255 to 127, and also appears as the alpha of the target pixel.
  EXPECT_EQ(black.GetPixel8(2, 1), 127);
  EXPECT_EQ(black.GetAlphaValue(2, 1), 128);
}

}  // namespace
}  // namespace kovra
