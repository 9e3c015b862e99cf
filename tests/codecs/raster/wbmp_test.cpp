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

// The fixed header's byte is read as a number with the bytes that its top bit says follow, so an
// extension of the bit-field kind reads while it is all zero and short enough for that number.
TEST(Wbmp, ReadsOnlyExtensionHeadersThatAreZero) {
  const TKvBitmap plain = Decoded(DecodeWBMP, Bytes{0, 0, 8, 1, 0xA5}).bitmap;
  ASSERT_EQ(plain.GetSize(), (Size{8, 1}));
  const struct {
    Bytes header;
    bool reads;
  } cases[] = {
      {{0, 0x80, 0x00}, true},                     // a bit field of one byte, all zero
      {{0, 0x80, 0x80, 0x80, 0x00}, true},         // of three
      {{0, 0x80, 0x80, 0x80, 0x80, 0x00}, false},  // of four: the number's four bytes end early
      {{0, 0x80, 0x01}, false},                    // a bit set
      {{0, 0xE0, 0x11, 'k', 'v'}, false},          // a parameter and its value
      {{0, 0x01}, false},                          // a reserved bit
  };
  for (const auto& [header, reads] : cases) {
    Bytes file = header;
    file.insert(file.end(), {8, 1, 0xA5});
    const Decoded read(DecodeWBMP, file);
    EXPECT_EQ(!read.aborted, reads) << testing::PrintToString(header);
    if (reads) {
      EXPECT_TRUE(ReadsAs(DecodeWBMP, file, plain));
    }
  }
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
