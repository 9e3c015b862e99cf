/*
 * Tests reading and writing of the netpbm formats P1 to P6. Fixtures are compared with their PAM
 * counterparts, and short files written out as text cover scaling, comments and bad headers. The
 * writing test looks at the start of the encoded file to see which form the encoder chose, then
 * sends pictures through both directions.
 */
#include "codecs/raster/pxm/pxm.h"

#include <gmock/gmock.h>

#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("plain/" + name)); }

TEST(Pxm, ReadsEveryFormAtAnyMaximum) {
  for (const std::string name :
       {"p1", "p2", "p3", "p4", "p5", "p6", "p5-15", "p5-4095", "p6-63", "p6-1023"}) {
    // netpbm rounds a scaled sample, where we truncate it.
    EXPECT_TRUE(ReadsAs(DecodePXM, Fixture(name + ".pnm"), ParseNetpbm(Fixture(name + ".pnm.pam")),
                        name == "p6" ? 0 : 1))
        << name;
  }
  // Samples above 255 take two bytes, high byte first. 0x03FF is the maximum 1023 and gives 65535;
  // 0x0155 is 341, a third of it, and gives 21845; 0x7F01 lies above the maximum and is held at
  // 65535.
  const Decoded deep(DecodePXM, AsBytes("P6 1 1 1023 \x03\xFF\x01\x55\x7F\x01"), {.native = true});
  EXPECT_EQ(deep.bitmap.GetPixel48(0, 0), (Rgb48Pixel{65535, 21845, 65535}));
}

TEST(Pxm, TakesCommentsWhereverTheyStand) {
  // A comment may touch a number, and the spaces and carriage return at its end are dropped. The
  // one among the samples is skipped and not kept, so its 7 is no sample. 50 of 100 is 127.5, cut
  // to 127.
  const Decoded read(DecodePXM, AsBytes("P2 # first \n2# second\r\n1 100\n50 # 7\n100"));
  EXPECT_THAT(read.params.PxmComments, ElementsAre("first", "second"));
  EXPECT_EQ(read.bitmap.GetPixelRGB(0, 0), GrayPixel(127));
  EXPECT_EQ(read.bitmap.GetPixelRGB(1, 0), kWhite);
}

TEST(Pxm, RefusesImpossibleHeaders) {
  // In turn: an unknown form, no size, a maximum of 0, one above 65535, a letter for the height,
  // 2.7 thousand million bytes claimed with three present, and no data at all.
  for (const char* file : {"P7 1 1 255 abc", "P2 0 0 9 1", "P2 1 1 0 0", "P6 1 1 65536 abcdef",
                           "P5 1 x 255 a", "P6 30000 30000 255 abc", "P4 8 8\n"}) {
    EXPECT_TRUE(Decoded(DecodePXM, AsBytes(file)).aborted) << file;
  }
  for (const auto& [file, claimed] : {std::pair{"P3\n# c\n10 20 255", true}, {"P7 1 1 1", false}}) {
    TKvMemStream stream(AsBytes(file));
    EXPECT_EQ(DetectPXM(stream), claimed);
    // Detection puts the stream back, so that a decoder can start at the signature.
    EXPECT_EQ(stream.Position(), 0);
  }
  EXPECT_TRUE(SurvivesTruncation(DecodePXM, Fixture("p6-1023.pnm")));
}

TEST(Pxm, ChoosesItsFormWithoutLosingColours) {
  const auto header = [](int bits, int samples, std::vector<TRGBPixel> colorMap = {}) {
    const Encoded written(EncodePXM, TestPicture({3, 2}), [&](TIOParamsVals& params) {
      WithSamples(bits, samples)(params);
      params.ColorMap = colorMap;
      // The line break must become a space, or the 9 would stand outside the comment and be read
      // as the width.
      params.PxmComments = {"a\n9"};
    });
    return std::string(AsText(written.file));
  };
  EXPECT_THAT(header(1, 1), StartsWith("P4 \n# a 9\n3 2\n"));
  EXPECT_THAT(header(8, 1, {kBlack, kWhite}), StartsWith("P5 \n# a 9\n3 2 255\n"));
  // One sample per pixel is asked for, but the colour map has a red entry, so the gray form would
  // lose it and P6 is chosen.
  EXPECT_THAT(header(8, 1, {MakeRGBPixel(9, 0, 0)}), StartsWith("P6 \n# a 9\n3 2 255\n"));
  EXPECT_THAT(header(16, 3), StartsWith("P6 \n# a 9\n3 2 65535\n"));

  EXPECT_TRUE(StoresEveryPixelFormat(EncodePXM, DecodePXM));
  EXPECT_TRUE(AbortsOnFullDisk(EncodePXM, TestPicture({9, 5})));
  EXPECT_TRUE(StopsWhenAsked(EncodePXM, DecodePXM));
}

}  // namespace
}  // namespace kovra
