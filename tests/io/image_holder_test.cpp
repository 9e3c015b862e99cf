/*
 * Checks the holder that ties a bitmap, an engine and a processor together: its defaults, a change
 * of storage, the events it passes on, and selections restored into an image of another size.
 */
#include "io/image_holder.h"

#include "support/images.h"

namespace kovra {
namespace {

TEST(ImageHolder, StartsEmptyAtTheDefaultResolution) {
  TImageHolder holder;
  EXPECT_TRUE(holder.IsEmpty());
  EXPECT_EQ(holder.DpiX(), 300);
  EXPECT_EQ(holder.GetIO().KvBitmap(), holder.GetKvBitmap());
  EXPECT_EQ(holder.GetProc().WorkBitmap(), holder.GetKvBitmap());

  holder.SetBackground(0x0000FF);
  holder.Blank();
  EXPECT_EQ(holder.GetKvBitmap()->GetPixelRGB(0, 0), MakeRGBPixel(255, 0, 0));
  // Blank gives pixels in the background colour, but the holder still counts as empty.
  EXPECT_TRUE(holder.IsEmpty());
}

TEST(ImageHolder, KeepsItsImageWhenItsStorageChanges) {
  // Declared before the holder, because the handler also writes to it when called with destroying
  // set.
  int changes = 0;
  TImageHolder holder;
  holder.GetKvBitmap()->Assign(TestPicture({9, 7}));
  holder.RegisterBitmapChangeHandler([&](void*, bool destroying) { changes += !destroying; });

  holder.SetLegacyBitmap(true);
  holder.SetLegacyBitmap(false);
  // The first call asks for the storage already in use and must raise nothing; only the second is
  // a change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(holder.GetBitmap(), nullptr);
  EXPECT_TRUE(holder.GetKvBitmap()->CanHold(kvCMYK));
  holder.SetLegacyBitmap(true);
  EXPECT_EQ(holder.GetBitmap()->GetSize(), (Size{9, 7}));
  EXPECT_TRUE(SameColors(*holder.GetIO().KvBitmap(), TestPicture({9, 7})));
}

TEST(ImageHolder, PassesItsEventsOnAndLetsOthersGo) {
  TImageIO outsider;
  int finished = 0;
  {
    TImageView view;
    // The outsider outlives the view, which has to detach itself when it is destroyed.
    outsider.SetAttachedView(&view);
    view.GetIO();
    view.SetOnFinishWork([&](void*) { ++finished; });
    view.GetProc().Clear();
    view.GetIO().LoadFromFile(u"");
  }
  // One event from the processor and one from the engine, whose load fails but finishes all the
  // same.
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(outsider.AttachedView(), nullptr);
}

TEST(ImageHolder, MovesASavedSelectionIntoANarrowerImage) {
  TImageHolder holder;
  TKvSelection& selection = holder.Selection();
  selection.Points = {{90, 10}, {100, 10}, {100, 20}, {90, 20}};
  selection.Mask.Allocate(100, 100, 1);
  selection.Mask.FillPolygons(1, selection.Points);
  TMemoryStream saved;
  holder.SaveSelectionToStream(saved);

  holder.GetKvBitmap()->Allocate(50, 120, kv24RGB);
  saved.SetPosition(0);
  ASSERT_TRUE(holder.LoadSelectionFromStream(saved, SelectionFit::kMoveInside));
  EXPECT_TRUE(selection.Present);
  EXPECT_EQ(selection.Mask.GetSize(), (Size{50, 120}));
  // The selection moves left by 50, just enough to fit: columns 90 to 99 become 40 to 49, and the
  // rows stay.
  EXPECT_EQ((Rect{selection.Mask.X1, selection.Mask.Y1, selection.Mask.X2, selection.Mask.Y2}),
            (Rect{40, 10, 49, 19}));
  EXPECT_EQ(holder.GetSelectionPoints()[1], (Point{50, 10}));
}

}  // namespace
}  // namespace kovra
