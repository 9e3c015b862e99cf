/*
 * Exercises a holder with several layers: which one is current, how removal and undo treat them,
 * and what a merge of them looks like. The engine and the processor work on the current layer's
 * bitmap, so they have to follow each change of it. The merging tests build the expected picture
 * by hand and compare pixels.
 */
#include "support/images.h"
#include "support/layers.h"

namespace kovra {
namespace {

// A TColor has red in its lowest byte, while MakeRGBPixel takes red first.
constexpr TColor kRedColor = 0x0000FF;
constexpr TColor kBlueColor = 0xFF0000;
constexpr TRGBPixel kRedPixel = MakeRGBPixel(255, 0, 0);
constexpr TRGBPixel kBluePixel = MakeRGBPixel(0, 0, 255);

class Layers : public testing::Test {
 protected:
  // White is what new layers are filled with and what a merge shows where no layer paints.
  Layers() { holder.SetBackground(clWhite); }

  // One layer for every letter; a small one is a mask.
  void PutNamed(std::string_view names) {
    for (const char name : names) {
      // The first picture put into an empty holder takes its existing blank layer, so "ABC" gives
      // three layers and not four.
      PutLayer(holder, TestPicture({4, 4}), {.Name = {name}, .IsMask = name >= 'a'});
    }
  }

  std::string Names() {
    std::string names;
    for (const auto& layer : holder.Layers()) names += layer->Name;
    return names;
  }

  TImageHolder holder;
};

TEST_F(Layers, TheEngineAndTheProcessorFollowTheCurrentOne) {
  PutLayer(holder, TestPicture({5, 3}, kv8g));
  EXPECT_EQ(holder.AddLayer(), 1);
  EXPECT_EQ(holder.GetIO().KvBitmap(), &holder.GetLayer(1).Bitmap);
  EXPECT_EQ(holder.GetBitmap()->GetSize(), (Size{5, 3}));
  EXPECT_TRUE(SameColors(*holder.GetKvBitmap(), FilledBitmap({5, 3}, clWhite)));

  holder.AddLayer();
  holder.GetLayer(1).Selectable = false;
  // Three layers have the indexes 0 to 2, so 3 must leave layer 2 current.
  holder.SetCurrentLayer(3);
  EXPECT_EQ(holder.CurrentLayerIndex(), 2);
  // Layer 1 can't be selected; coming from layer 2, the choice passes on to layer 0.
  holder.SetCurrentLayer(1);
  EXPECT_EQ(holder.GetProc().WorkBitmap(), &holder.GetLayer(0).Bitmap);

  holder.SetCurrentLayer(2);
  // Clearing leaves one layer, which must not inherit this position.
  holder.GetLayer(0).PosX = 9;
  holder.ClearLayers();
  EXPECT_EQ(holder.LayerCount(), 1);
  EXPECT_EQ(holder.GetLayer(0).PosX, 0);
  EXPECT_TRUE(SameColors(*holder.GetIO().KvBitmap(), FilledBitmap({5, 3}, clWhite)));
}

TEST_F(Layers, GoWithTheirMasksAndLeaveTheRightOneCurrent) {
  // A mask goes with the layer below it: removing 1 from "ABbCD" takes B and b, and C stays
  // current although its index falls from 3 to 1. If the current layer goes, the one above takes
  // over, or the one below at the top. Removing the last picture or an index out of range does
  // nothing.
  const struct {
    const char* before;
    int current, removed;
    const char* after;
    const char* currentAfter;
  } kCases[] = {{"ABC", 1, 1, "AC", "C"},    {"ABC", 2, 2, "AB", "B"},  {"ABC", 0, 1, "AC", "A"},
                {"ABbCD", 3, 1, "ACD", "C"}, {"ABbC", 2, 1, "AC", "C"}, {"ABb", 2, 1, "A", "A"},
                {"Aa", 1, 0, "Aa", "a"},     {"AB", 1, 2, "AB", "B"}};
  for (const auto& c : kCases) {
    holder.ClearLayers();
    // ClearLayers keeps one layer with an image; freeing it lets PutNamed fill that layer instead
    // of adding to it.
    holder.GetKvBitmap()->FreeImage();
    PutNamed(c.before);
    holder.SetCurrentLayer(c.current);
    holder.RemoveLayer(c.removed);
    EXPECT_EQ(Names(), c.after);
    EXPECT_EQ(holder.GetCurrentLayer().Name, c.currentAfter) << c.before;
    EXPECT_EQ(holder.GetIO().KvBitmap(), holder.GetKvBitmap());
  }
}

TEST_F(Layers, GetTheirSettingsBackFromUndoWhereverTheyMoved) {
  PutNamed("ABC");
  // The reference is used after a removal, an undo and a redo, so the layer must keep its address
  // throughout.
  TKvLayer& top = holder.GetLayer(2);
  top.AssignSettings(
      {.Name = "C", .PosX = -3, .Height = 8, .Transparency = 77, .MagnifyRate = 3.5});
  // 450 is kept as given, beyond a full turn, whereas 720 below, two whole turns, becomes 0.
  top.SetRotation(450);
  TMemoryStream before;
  top.SaveToStream(before);
  // Pins the size of the stored settings; a field added to or widened in the stream would show
  // here.
  EXPECT_EQ(before.Size(), 123);
  holder.GetProc().SaveUndo(kvuLayer);

  // C moves from index 2 to 1, so undo can't rely on the index at which the settings were saved.
  holder.RemoveLayer(1);
  top.AssignSettings({.Name = "Changed", .Visible = false});
  top.SetRotation(720);
  EXPECT_EQ(top.Rotation, 0);
  holder.GetProc().Undo(true);
  EXPECT_EQ(Names(), "AC");
  EXPECT_EQ(top.Rotation, 450);
  TMemoryStream after;
  top.SaveToStream(after);
  EXPECT_EQ(after.Release(), before.Release());

  holder.GetProc().Redo();
  EXPECT_EQ(Names(), "AChanged");
}

TEST_F(Layers, MergeAsFarAsTheyReachUnlessCropped) {
  PutLayer(holder, FilledBitmap({10, 10}, kRedColor));
  // One pixel stretched to 5 x 5 at (8, 8) reaches 12, so the merge grows to 13 x 13. FillRect
  // includes its last column and row.
  TKvLayer& patch = PutLayer(holder, FilledBitmap({1, 1}, kBlueColor),
                             {.PosX = 8, .PosY = 8, .Width = 5, .Height = 5});
  TKvBitmap expected = FilledBitmap({13, 13}, clWhite);
  expected.FillRect(0, 0, 9, 9, kRedColor);
  expected.FillRect(8, 8, 12, 12, kBlueColor);
  EXPECT_TRUE(SameColors(Merged(holder), expected));

  patch.Cropped = true;
  EXPECT_EQ(Merged(holder).GetSize(), (Size{10, 10}));
  // An invisible layer paints nothing but still widens the merge to 13 x 13; the cropped patch
  // stays within the first 10 x 10.
  PutLayer(holder, FilledBitmap({13, 13}, clBlack), {.Visible = false});
  expected.FillRect(10, 0, 12, 12, clWhite);
  expected.FillRect(0, 10, 12, 12, clWhite);
  EXPECT_TRUE(SameColors(Merged(holder), expected));

  patch.Transparency = 128;
  patch.BlendOperation = TKvBlendOperation::kAdd;
  // Adding blue to red gives 255 in both; a transparency of 128 lets about half of the blue
  // through, 127.
  EXPECT_EQ(Merged(holder).GetPixelRGB(9, 9), MakeRGBPixel(255, 0, 127));
}

TEST_F(Layers, ShowOnlyThroughTheirMasksAndKeepTheirOwnAlpha) {
  PutLayer(holder, FilledBitmap({8, 8}, clWhite));
  TKvBitmap picture = FilledBitmap({6, 6}, kRedColor);
  picture.SetAlphaValue(2, 2, 0);
  const TKvLayer& layer = PutLayer(holder, picture, {.PosX = 1, .PosY = 1});
  TKvBitmap mask = FilledBitmap({4, 2}, clWhite);
  mask.SetPixel24(3, 1, GrayPixel(128));
  // The mask works though it is invisible itself. It covers x 2 to 5 and y 3 to 4, so its gray
  // pixel (3, 1) falls on (5, 4) and mixes red and white by halves. The picture's transparent
  // pixel (2, 2) lies at (3, 3).
  PutLayer(holder, mask, {.PosX = 2, .PosY = 3, .Visible = false, .IsMask = true});

  TKvBitmap expected = FilledBitmap({8, 8}, clWhite);
  expected.FillRect(2, 3, 5, 4, kRedColor);
  expected.SetPixel24(3, 3, kWhite);
  expected.SetPixel24(5, 4, MakeRGBPixel(255, 127, 127));
  EXPECT_TRUE(SameColors(Merged(holder), expected));
  // Merging must not write the mask into the layer's own alpha.
  EXPECT_TRUE(SameAlpha(layer.Bitmap, picture));
}

TEST_F(Layers, TurnCounterClockwiseAboutTheirCentreOfRotation) {
  PutLayer(holder, FilledBitmap({40, 40}, clWhite));
  TKvBitmap bar = FilledBitmap({20, 6}, kRedColor);
  bar.FillRect(15, 0, 19, 5, kBlueColor);
  TKvLayer& layer = PutLayer(holder, bar, {.PosX = 10, .PosY = 25});
  // The bar now turns about its upper left corner, (10, 25).
  layer.RotationCenterX = layer.RotationCenterY = 0;

  layer.SetRotation(90);
  TKvBitmap expected = FilledBitmap({40, 40}, clWhite);
  // The bar's right end now points up: its length of 20 spans y 5 to 24, its height of 6 spans x
  // 10 to 15. DrawRect excludes its right and bottom edges, hence 16 and 25.
  expected.FillRect(10, 5, 15, 24, kRedColor);
  expected.FillRect(10, 5, 15, 9, kBlueColor);
  EXPECT_TRUE(SameColors(Merged(holder), expected));
  EXPECT_EQ(layer.DrawRect, (Rect{10, 5, 16, 25}));

  layer.SetRotation(45);
  const TKvBitmap slanted = Merged(holder);
  EXPECT_EQ(slanted.GetPixelRGB(15, 23), kRedPixel);
  EXPECT_EQ(slanted.GetPixelRGB(24, 14), kBluePixel);
  EXPECT_EQ(slanted.GetPixelRGB(11, 12), kWhite);
}

TEST_F(Layers, MagnifyWhatLiesBeneathOrOnlyTheFirstOne) {
  const TKvBitmap ground = TestPicture({30, 30});
  PutLayer(holder, ground);
  PutLayer(holder, FilledBitmap({1, 1}, kBlueColor), {.PosX = 16, .PosY = 16});
  TKvLayer& glass = PutLayer(holder, FilledBitmap({1, 1}, 0, kv8g),
                             {.PosX = 5, .PosY = 5, .Width = 20, .Height = 20, .Magnify = true});
  // The glass is centred on (15, 15) and doubles: (18, 18) shows 15 + 3 / 2, pixel 16, which is
  // the blue one, and (5, 5) shows 15 - 10 / 2 = 10.
  EXPECT_EQ(Merged(holder).GetPixelRGB(18, 18), kBluePixel);
  EXPECT_EQ(Merged(holder).GetPixelRGB(5, 5), ground.GetPixelRGB(10, 10));

  // With the first layer as source the blue pixel no longer appears, and the corner (5, 5) lies
  // outside the ellipse, so it shows the ground as it is.
  glass.MagnifySource = MagnifierSource::kFirstLayer;
  glass.MagnifyShape = MagnifierShape::kEllipse;
  const TKvBitmap round = Merged(holder);
  EXPECT_NEAR(round.GetPixelRGB(18, 18).Green, ground.GetPixelRGB(16, 16).Green, 1);
  EXPECT_EQ(round.GetPixelRGB(5, 5), ground.GetPixelRGB(5, 5));
}

}  // namespace
}  // namespace kovra
