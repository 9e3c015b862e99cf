#include "codecs/raster/wbmp.h"

#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

TEST(Wbmp, ReadsWhatNetpbmWrites) {
  const Bytes file = ReadFileBytes(FixturePath("plain/wide.wbmp"));
  EXPECT_TRUE(ReadsAs(DecodeWBMP, file, ReadNetpbm(FixturePath("plain/wide.wbmp.pam"))));
  EXPECT_TRUE(SurvivesTruncation(DecodeWBMP, file));
  EXPECT_TRUE(Decoded(DecodeWBMP, Bytes{1, 0, 8, 1, 0xFF}).aborted);
  EXPECT_TRUE(Decoded(DecodeWBMP, Bytes{0, 0, 0xFF, 0xFF, 0x7F, 0xFF, 0x7F, 0}).aborted);
}

TEST(Wbmp, ScalesALargeImageIntoItsLimit) {
  const Decoded read(DecodeWBMP, Encoded(EncodeWBMP, TestPicture({1020, 400})).file);
  EXPECT_LT(MeanDifference(read.bitmap, TestPicture({255, 100}, kv1g)), 5);
  EXPECT_EQ(Decoded(DecodeWBMP, Encoded(EncodeWBMP, TestPicture({1, 999})).file).bitmap.GetSize(),
            (Size{1, 255}));

  EXPECT_TRUE(StoresEveryPixelFormat(EncodeWBMP, DecodeWBMP, {.keepsColors = false}));
  EXPECT_TRUE(AbortsOnFullDisk(EncodeWBMP, TestPicture({9, 5})));
}

}  // namespace
}  // namespace kovra
