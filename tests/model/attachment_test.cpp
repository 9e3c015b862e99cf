/*
 * Checks which bitmap an Attachment works on as a view or a picture control is attached, changes
 * its bitmap or is destroyed. The sources live in inner scopes or beside the attachment, so the
 * tests can see it drop a source that dies first, and Update is what carries changes back.
 */
#include "model/attachment.h"

#include "support/images.h"
#include "support/test_view.h"

namespace kovra {
namespace {

TEST(Attachment, FollowsItsViewAndForgetsItWhenItGoes) {
  int switches = 0;
  Attachment attachment([&] { ++switches; });
  {
    TestView view;
    attachment.AttachView(&view);
    EXPECT_EQ(attachment.Bitmap(), &view.bitmap);
    EXPECT_FALSE(attachment.OwnsBitmap());

    // Detaching a bitmap or an image that was not attached must leave the view in place. The
    // single switch counted below comes from the view's change of bitmap.
    attachment.AttachBitmap(nullptr);
    attachment.AttachTImage(nullptr);
    TKvBitmap other;
    view.current = &other;
    view.CallBitmapChangeHandlers();
    EXPECT_EQ(attachment.Bitmap(), &other);
    EXPECT_EQ(switches, 1);
  }
  EXPECT_EQ(attachment.View(), nullptr);
  EXPECT_EQ(attachment.Bitmap(), nullptr);
}

TEST(Attachment, WrapsThePlatformBitmapOfAViewThatOffersNoOther) {
  TBitmap platform({5, 3}, pf24bit);
  TestView view;
  view.platformBitmap = &platform;
  Attachment attachment;
  attachment.AttachView(&view);
  EXPECT_TRUE(attachment.OwnsBitmap());
  EXPECT_EQ(attachment.Bitmap()->GetSize(), (Size{5, 3}));

  // Asking for the alpha channel creates one, which a 24-bit platform bitmap cannot keep, so it is
  // gone after Update.
  attachment.Bitmap()->GetAlphaChannel();
  attachment.Update();
  EXPECT_FALSE(attachment.Bitmap()->HasAlphaChannel());
  EXPECT_EQ(view.changes, 1);
}

TEST(Attachment, APictureControlReplacesAViewAndLeavesItsImageAlone) {
  TestView view;
  view.bitmap = TestPicture({4, 4});
  Attachment attachment;
  attachment.AttachView(&view);
  {
    TImage image;
    attachment.AttachTImage(&image);
    view.CallBitmapChangeHandlers();
    attachment.Refresh()->AllocateFresh({7, 2}, kv24RGB);
    attachment.Update();
    EXPECT_EQ(image.Bitmap.GetSize(), (Size{7, 2}));
    EXPECT_TRUE(image.Bitmap.Modified);
  }
  EXPECT_EQ(attachment.Image(), nullptr);
  // Without a source, Refresh still returns a bitmap, an empty one rather than null.
  EXPECT_TRUE(attachment.Refresh()->IsEmpty());
  EXPECT_TRUE(SameColors(view.bitmap, TestPicture({4, 4})));
  EXPECT_EQ(view.changes, 0);
}

}  // namespace
}  // namespace kovra
