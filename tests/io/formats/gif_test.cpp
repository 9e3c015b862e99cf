#include "io/file_formats.h"
#include "io/image_io.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

TEST(GifFormat, ShowsAFrameOfAnAnimationOverThoseBeforeIt) {
  const WideString name = WideName(FixturePath("gif/animation.gif"));
  for (const TKvLocation location : kAllLocations) {
    for (const int index : {0, 1, 2, 3, 9}) {
      SCOPED_TRACE(index);
      TKvBitmap bitmap = BitmapIn(location);
      TImageIO io;
      io.AttachBitmap(&bitmap);
      io.Params.GifImageIndex = index;
      EXPECT_EQ(io.LoadFromFileGIF(name), 4);
      EXPECT_EQ(io.Params.ImageIndex, index);

      const TKvBitmap expected =
          ReadNetpbm(FixturePath("gif/animation-" + std::to_string(std::min(index, 3)) + ".pam"));
      EXPECT_TRUE(SameAlpha(bitmap, expected));
      EXPECT_TRUE(SameVisibleColors(bitmap, expected));
      EXPECT_EQ(bitmap.GetPixel24(0, 0), io.Params.GifBackground);
    }
  }
  EXPECT_EQ(GetFileImageCount(name), 4);
  EXPECT_EQ(GetFileImageCount(u"missing.gif"), 0);
}

TEST(GifFormat, RefusesAScreenFarBeyondItsFile) {
  Bytes file = ReadFileBytes(FixturePath("gif/animation.gif"));
  Store<uint32_t>(&file[6], UINT32_MAX);
  TImageIO io;
  io.LoadFromBuffer(file);
  EXPECT_TRUE(io.Aborting);
}

}  // namespace
}  // namespace kovra
