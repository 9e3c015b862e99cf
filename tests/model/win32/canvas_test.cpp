#include "support/images.h"
// The Windows headers come last: their macros rename methods of the model.
#include "platform/win32/api.h"

namespace kovra {
namespace {

TEST(Canvas, DrawsIntoTheImageAndKeepsWhatWasThere) {
  TKvBitmap bitmap = TestPicture({9, 7});
  TKvBitmap expected = TestPicture({9, 7});
  expected.FillRect(2, 1, 4, 2, clWhite);

  ASSERT_TRUE(PatBlt(static_cast<HDC>(bitmap.GetCanvas()), 2, 1, 3, 2, WHITENESS));
  GdiFlush();
  EXPECT_TRUE(SameColors(bitmap, expected));

  const GlobalBlock block = bitmap.GetVclBitmap().ReleasePackedDib();
  TKvBitmap packed;
  packed.AttachMemory(&block.Data()[kPackedDibHeaderSize], 9, 7, kv24RGB, true);
  EXPECT_TRUE(SameColors(packed, expected));
}

}  // namespace
}  // namespace kovra
