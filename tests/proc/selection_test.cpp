/*
 * Checks the magic wand and the mask drawing against pictures written as text. Picture and MaskOf
 * turn rows of characters into a gray bitmap or a one-bit mask, and the Sketch overloads turn
 * results back into rows that compare directly with the expected art. Some tests draw or select
 * twice on one target, so their later expectations build on the earlier calls.
 */
#include "proc/magic_wand.h"
#include "proc/mask_drawing.h"
#include "support/images.h"

namespace kovra {
namespace {

using Art = std::vector<std::string>;

// Each character is a gray level: 'a' and 'b' differ by one.
TKvBitmap Picture(const Art& art) {
  // The first row gives the width, so the art needs at least one row, and all rows the same
  // length.
  TKvBitmap picture({static_cast<int>(art[0].size()), static_cast<int>(art.size())}, kv8g);
  for (int y = 0; const std::string& row : art) CopyBytes(picture.Row(y++), AsBytes(row));
  return picture;
}

template <class CharacterAt>
Art Sketch(Size size, CharacterAt characterAt) {
  Art art(size.height);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) art[y] += characterAt(x, y);
  }
  return art;
}

Art Sketch(const TKvMask& mask) {
  return Sketch(mask.GetSize(), [&](int x, int y) { return mask.IsPixelSet(x, y) ? '#' : '.'; });
}

// By the first byte of each pixel.
Art Sketch(const TBitmap& bitmap) {
  return Sketch(bitmap.GetSize(), [&](int x, int y) {
    const uint8_t blue = bitmap.ScanLine(y)[x * 3];
    return blue == 0 ? '.' : blue == 255 ? '#' : 'o';
  });
}

TKvMask MaskOf(const Art& art) {
  const TKvBitmap picture = Picture(art);
  TKvMask mask;
  mask.Allocate(picture.GetWidth(), picture.GetHeight(), 1);
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) mask.SetPixel(x, y, art[y][x] == '#');
  }
  return mask;
}

TEST(MagicWand, SelectsByConnectionAndTolerance) {
  const TKvBitmap picture = Picture({"aXaXaa", "aXaXXa", "aabaXa", "XXXXaX"});
  const auto filled = [&](Point seed, bool expand, int tolerance) {
    TKvMask mask = MaskOf({"......", "......", "......", "#....."});
    // The pixel at (0, 3) is set beforehand and has to survive: the wand adds to the mask.
    MagicWandFill(picture, seed, expand, tolerance, mask, 1);
    return Sketch(mask);
  };
  EXPECT_EQ(filled({0, 0}, false, 0), (Art{"#.....", "#.....", "##....", "#....."}));
  // At tolerance 0 the 'b' at (2, 2) blocks the way; at 1 it joins and bridges to column 2 above
  // it and to (3, 2).
  EXPECT_EQ(filled({0, 0}, false, 1), (Art{"#.#...", "#.#...", "####..", "#....."}));
  // No edge neighbour of (4, 3) has its level, so the region is one pixel, and expanding adds
  // those around it, diagonals included.
  EXPECT_EQ(filled({4, 3}, true, 0), (Art{"......", "......", "...###", "#..###"}));
  EXPECT_EQ(filled({6, 0}, true, 255), (Art{"......", "......", "......", "#....."}));

  TKvMask mask;
  mask.Allocate(6, 4, 8);
  SelectSimilarColors(picture, {-1, 0}, 255, mask, 9);
  SelectSimilarColors(picture, {0, 0}, 0, mask, 9);
  EXPECT_EQ(Sketch(mask), (Art{"#.#.##", "#.#..#", "##.#.#", "....#."}));
  EXPECT_EQ(mask.GetPixel(4, 3), 9);
}

TEST(MagicWand, ThePolygonRunsClockwiseAndEnclosesTheRegion) {
  const Art shape = {"........", "..##.##.", "..#..#..", ".######.", ".#.##...", "........"};
  const std::vector<Point> outline = MagicWandPolygon(Picture(shape), {2, 1}, false, 0);
  TKvMask mask;
  mask.Allocate(8, 6, 1);
  mask.FillPolygon(1, outline);
  EXPECT_EQ(Sketch(mask), shape);

  std::vector<Point> corners = MagicWandPolygon(Picture({"....", ".##."}), {1, 1}, true, 0);
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  EXPECT_EQ(corners, (std::vector<Point>{{1, 1}, {3, 1}, {3, 2}, {1, 2}, {1, 1}}));
  EXPECT_TRUE(MagicWandPolygon(Picture(shape), {0, 6}, false, 0).empty());
}

TEST(MaskDrawing, StretchesAWindowOfTheMask) {
  const TKvMask mask = MaskOf({"###", ".#.", "..#"});
  TKvMask scaled = MaskOf({"######", "######"});
  // The window's third column lies outside the mask and counts as unset. Each column becomes two,
  // so ".#." gives "##....".
  ScaleMaskWindow(mask, {1, 1, 4, 3}, {6, 2}, scaled);
  EXPECT_EQ(Sketch(scaled), (Art{"##....", "..##.."}));

  TBitmap target({4, 2}, pf24bit);
  DrawMaskInverted(mask, {1, 1, 3, 3}, target, {-1, 0, 3, 2});
  EXPECT_EQ(Sketch(target), (Art{"#...", ".##."}));
  // Inverting a second time turns the two white pixels of the lower row black again.
  DrawMaskInverted(mask, {0, 0, 3, 1}, target, {0, 1, 9, 9});
  EXPECT_EQ(Sketch(target), (Art{"#...", "#..#"}));
}

TEST(MaskDrawing, TheOutlineIsDashed) {
  TBitmap target({10, 3}, pf24bit);
  DrawMaskOutline(MaskOf({"##########", "##########", "##########"}), target, {1, 0}, clWhite,
                  0x808080);
  // The dashes fit (x + y) / 4: an even quotient is white, an odd one gray.
  EXPECT_EQ(Sketch(target), (Art{".###oooo##", ".#........", ".#oooo####"}));
}

}  // namespace
}  // namespace kovra
