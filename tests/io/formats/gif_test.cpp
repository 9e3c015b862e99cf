/*
 * Loads single frames of animated GIFs and compares them with stored pictures of what a viewer
 * would show at that point. It also checks the frame count and that an absurd screen size is
 * refused.
 */
#include "io/file_formats.h"
#include "io/image_io.h"
#include "model/rgb_rows.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

// Frames of colours, and frames in black and white, which are drawn in one bit.
TEST(GifFormat, ShowsAFrameOfAnAnimationOverThoseBeforeIt) {
  const struct {
    const char* name;
    int frames;
    TKvPixelFormat format;
  } kCases[] = {{"animation", 4, kv24RGB}, {"bilevel-animation", 6, kv1g}};
  for (const auto& [name, frames, format] : kCases) {
    const WideString path = WideName(FixturePath("gif/" + std::string(name) + ".gif"));
    for (const TKvLocation location : kAllLocations) {
      // Indexes past the end show the last frame: 9 of 4 frames is compared with picture 3, while
      // Params.ImageIndex still reports 9.
      for (const int index : {0, 1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(testing::Message() << name << " " << index);
        TKvBitmap bitmap = BitmapIn(location);
        // A new engine and bitmap for each index make the load build the earlier frames itself.
        TImageIO io;
        io.AttachBitmap(&bitmap);
        io.Params.GifImageIndex = index;
        EXPECT_EQ(io.LoadFromFileGIF(path), frames);
        EXPECT_EQ(io.Params.ImageIndex, index);

        const std::string shown = std::to_string(std::min(index, frames - 1));
        const TKvBitmap expected =
            ReadNetpbm(FixturePath("gif/" + std::string(name) + "-" + shown + ".pam"));
        EXPECT_TRUE(SameAlpha(bitmap, expected));
        EXPECT_TRUE(SameVisibleColors(bitmap, expected));
        EXPECT_EQ(RgbRows(bitmap)[0][0], io.Params.GifBackground);
        EXPECT_EQ(bitmap.GetPixelFormat(), format);
      }
    }
    EXPECT_EQ(GetFileImageCount(path), frames);
  }
  EXPECT_EQ(GetFileImageCount(u"missing.gif"), 0);
}

TEST(GifFormat, RefusesAScreenFarBeyondItsFile) {
  Bytes file = ReadFileBytes(FixturePath("gif/animation.gif"));
  // Bytes 6 to 9 hold the screen's width and height, 16 bits each, so this claims 65535 x 65535
  // pixels.
  Store<uint32_t>(&file[6], UINT32_MAX);
  TImageIO io;
  io.LoadFromBuffer(file);
  EXPECT_TRUE(io.Aborting);
}

}  // namespace
}  // namespace kovra
