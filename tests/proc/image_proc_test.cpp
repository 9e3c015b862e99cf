/*
 * Drives the image processor through a fake view with two layers and checks what surrounds each
 * operation: undo snapshots, events, format conversion, selection masks and the choice of layer.
 * The fixture attaches the processor to the view and logs its undo and finish callbacks in one
 * list, so a test can check their order. Operations work on the bitmap the view hands out and
 * report back through ImageChange, which the view counts.
 */
#include "proc/image_proc.h"

#include <gmock/gmock.h>

#include "model/layer.h"
#include "support/images.h"

namespace kovra {
namespace {

using testing::ElementsAre;

constexpr Size kSize{12, 4};

// Two layers, and a selection of which only the mask's rows are saved.
class TestView : public TKvLayeredView {
 public:
  TestView() { selection.Mask.Allocate(kSize.width, kSize.height, 1); }

  TKvBitmap* GetKvBitmap() override { return &layers[current].Bitmap; }
  TKvBitmap* GetAlphaChannel() override { return nullptr; }
  bool HasAlphaChannel() override { return false; }
  void RemoveAlphaChannel(bool) override {}
  void LockUpdate() override {}
  int UnlockUpdate() override { return 0; }
  int UnlockUpdateEx() override { return 0; }
  void ImageChange() override { ++changes; }

  TKvSelection& Selection() override { return selection; }
  // Only the raw mask bits are written, without a size, so loading relies on the mask keeping the
  // dimensions that the constructor gave it.
  void SaveSelectionToStream(TStream& stream) override {
    stream.WriteBuffer(selection.Mask.Bits());
  }
  bool LoadSelectionFromStream(TStream& stream, SelectionFit) override {
    stream.ReadBuffer(selection.Mask.Bits());
    return true;
  }
  int LayerCount() const override { return 2; }
  int CurrentLayerIndex() const override { return current; }
  TKvLayer& GetLayer(int index) override { return layers[index]; }

  std::array<TKvLayer, 2> layers = {TKvLayer(this, TestPicture(kSize)),
                                    TKvLayer(this, TestPicture(kSize, kv8g))};
  int current = 0;
  TKvSelection selection;
  int changes = 0;
};

class Processor : public testing::Test {
 protected:
  Processor() {
    proc.SetAttachedView(&view);
    proc.OnSaveUndo = [this](void*, TKvUndoSource) { events.push_back("undo"); };
    proc.OnFinishWork = [this](void*) { events.push_back("finish"); };
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < proc.UndoCount(); ++i) captions.push_back(proc.GetUndoCaption(i));
    return captions;
  }

  TestView view;
  // Bound to layer 0 for good, even when a test makes the other layer current.
  TKvBitmap& image = view.layers[0].Bitmap;
  // Declared after the view, so it is destroyed first, while the view it is attached to still
  // exists.
  TImageProc proc;
  std::vector<std::string> events;
};

TEST_F(Processor, SavesThenReportsThenUpdatesThenFinishes) {
  proc.OnProgress = [&](void* sender, int percent) {
    EXPECT_EQ(sender, &proc);
    // The suffix appears once ImageChange has run, which shows that the view is updated before 100
    // is reported and after 75.
    events.push_back(std::to_string(percent) + (view.changes > 0 ? " updated" : ""));
  };
  proc.AdjustBrightnessContrastSaturation(10, 0, 0);
  EXPECT_THAT(events, ElementsAre("undo", "0", "25", "50", "75", "100 updated", "finish"));
}

TEST_F(Processor, KeepsTheNewestSnapshotsAndLeavesThemOnTheStack) {
  AddTestAlpha(image);
  // More operations follow than the limit allows, so the oldest snapshots have to drop out and the
  // last three remain.
  proc.UndoLimit = 3;
  proc.Negative();
  proc.Flip(kvfdVertical);
  TKvBitmap beforeRotation;
  beforeRotation.Assign(image);
  proc.Rotate(0);
  proc.Rotate(-22.5);
  proc.ConvertTo(2, true);
  proc.Clear();
  EXPECT_THAT(Captions(), ElementsAre("Rotate -22.5", "ConvertTo 2", "Clear"));
  EXPECT_EQ(proc.GetUndoSource(2), kvuImage);
  EXPECT_EQ(proc.GetUndoSource(3), kvuUnknown);

  TKvBitmap cleared;
  cleared.Assign(image);
  // Index 3 is past the end and must do nothing. UndoAt counts back from the newest snapshot while
  // the captions count from the oldest, so UndoAt(2) restores the state saved under "Rotate
  // -22.5".
  proc.UndoAt(3, true);
  proc.UndoAt(2, true);
  EXPECT_TRUE(SameBitmapContent(image, beforeRotation));
  proc.Redo();
  EXPECT_TRUE(SameBitmapContent(image, cleared));
  // Makes sure that the two reference pictures differ, as otherwise the two matches above would
  // prove nothing.
  EXPECT_FALSE(SameBitmapContent(image, beforeRotation));

  proc.DiscardUndoAt(1);
  EXPECT_THAT(Captions(), ElementsAre("Rotate -22.5", "Clear"));
}

TEST_F(Processor, StoresNothingWhenUndoIsOffOrTheImageIsTiny) {
  proc.UndoLimit = 0;
  proc.Negative();
  proc.UndoLimit = 1;
  // With a limit of 1 a snapshot would be allowed, but a single pixel is too small to be stored.
  // The finish event still comes.
  image.AllocateFresh({1, 1}, kv24RGB);
  proc.SetBackground(0x030201);
  proc.Clear();
  EXPECT_EQ(image.GetPixel24(0, 0), MakeRGBPixel(1, 2, 3));
  EXPECT_EQ(proc.UndoCount(), 0);
  EXPECT_THAT(events, ElementsAre("finish", "finish"));
}

TEST_F(Processor, SnapshotsBeforeConvertingOnlyInSelectionOperations) {
  image.SetPixelFormat(kv8g);
  // The adjustment takes its snapshot before it converts gray to 24-bit, so undo returns to gray.
  // ConvertTo converts first, so its undo stops at 24-bit.
  proc.AdjustBrightnessContrastSaturation(10, 0, 0);
  EXPECT_EQ(image.GetPixelFormat(), kv24RGB);
  proc.Undo(false);
  EXPECT_EQ(image.GetPixelFormat(), kv8g);
  proc.ConvertTo(2, false);
  proc.Undo(false);
  EXPECT_EQ(image.GetPixelFormat(), kv24RGB);
}

TEST_F(Processor, ConvertsToThePreferredFormatOrDoesNothing) {
  EXPECT_TRUE(proc.MakeConsistentBitmap({kv8g, kv16g, kv32RGB}));
  EXPECT_EQ(image.GetPixelFormat(), kv16g);
  EXPECT_TRUE(proc.MakeConsistentBitmap({kv1g, kv8p}));
  EXPECT_EQ(image.GetPixelFormat(), kv8p);

  // Without automatic conversion both operations give up on a paletted image before they save,
  // report or finish anything.
  proc.AutoConvertFormat = false;
  proc.ConvertTo(2, false);
  proc.AdjustBrightnessContrastSaturation(10, 0, 0);
  EXPECT_EQ(image.GetPixelFormat(), kv8p);
  EXPECT_TRUE(events.empty());
}

TEST_F(Processor, ChangesOnlyThePixelsUnderTheMask) {
  for (const TKvPixelFormat format : {kv24RGB, kv1g}) {
    image = TestPicture(kSize, format);
    TKvBitmap expected = image.ConvertedCopy(kv24RGB);
    for (const Point at : {Point{3, 1}, {10, 1}, {5, 3}}) {
      view.selection.Mask.SetPixel(at.x, at.y, 1);
      const TColor old = RGBPixelToColor(expected.GetPixel24(at.x, at.y));
      // Exclusive or with white inverts each channel, which is what Negative must do to this pixel
      // alone.
      expected.SetPixel24(at.x, at.y, ColorToRGBPixel(old ^ clWhite));
    }
    view.selection.Present = true;
    // The smallest rectangle around the three points, with right and bottom exclusive: x from 3 to
    // 10 gives 11, and y from 1 to 3 gives 4.
    EXPECT_EQ(proc.GetSelectionArea().area, (Rect{3, 1, 11, 4}));
    proc.Negative();
    EXPECT_TRUE(SameColors(image, expected));
  }
}

TEST_F(Processor, UndoesAndRedoesASelection) {
  proc.SaveUndo(kvuSelection);
  view.selection.Mask.SetPixel(2, 2, 1);
  proc.Undo(true);
  EXPECT_FALSE(view.selection.Mask.IsPixelSet(2, 2));
  proc.Redo();
  EXPECT_TRUE(view.selection.Mask.IsPixelSet(2, 2));
}

TEST_F(Processor, UndoesInTheLayerThatWasChanged) {
  proc.Negative();
  view.current = 1;
  // Tells the processor that another layer is current. The undo must still go to layer 0, where
  // the snapshot was taken, and leave layer 1 alone.
  view.CallBitmapChangeHandlers();
  proc.Undo(false);
  EXPECT_TRUE(SameBitmapContent(view.layers[0].Bitmap, TestPicture(kSize)));
  EXPECT_TRUE(SameBitmapContent(view.layers[1].Bitmap, TestPicture(kSize, kv8g)));
}

TEST_F(Processor, TurnsThePlatformBitmapOfAPictureControlAndBack) {
  TImage control;
  proc.SetAttachedTImage(&control);
  // Assigned after the control was attached, so the processor has to fetch the bitmap when an
  // operation starts.
  control.Bitmap = TBitmap({5, 3}, pf24bit);
  proc.Rotate(90);
  EXPECT_EQ(control.Bitmap.GetSize(), (Size{3, 5}));
  EXPECT_TRUE(control.Bitmap.Modified);
  proc.Undo(false);
  EXPECT_EQ(control.Bitmap.GetSize(), (Size{5, 3}));
}

TEST_F(Processor, SurvivesAnEmptyImageAndTheEndOfItsView) {
  const auto runAll = [&] {
    proc.Clear();
    proc.Fill(kWhite);
    proc.Negative();
    proc.Flip(kvfdHorizontal);
    proc.Rotate(90);
    proc.Rotate(30);
    proc.ConvertToGray();
    proc.AdjustBrightnessContrastSaturation(1, 2, 3);
    proc.ConvertTo(16, false);
    proc.Undo(true);
  };
  proc.SetAttachedView(nullptr);
  runAll();
  EXPECT_TRUE(proc.WorkBitmap()->IsEmpty());

  events.clear();
  {
    TestView passing;
    // The view dies at the end of this block while still attached, and the processor must not use
    // it afterwards. The second run therefore has no image, and no event may be logged.
    proc.SetAttachedView(&passing);
  }
  runAll();
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace kovra
