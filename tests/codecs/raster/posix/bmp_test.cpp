/*
 * Writes bitmaps in several header versions, depths and compressions and lets ImageMagick, netpbm
 * and exiftool read them. A picture that loses colours in writing cannot be compared exactly with
 * what a tool shows, so that difference is merely bounded. The exact comparisons are between
 * readers: our decoder and ImageMagick must agree, and netpbm with them where it knows the header.
 */
#include "codecs/raster/bmp/bmp.h"

#include "support/codec.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

TEST(BmpTools, ReadEveryVariantThatWeWrite) {
  using enum BmpVersionKind;
  using enum BmpCompressionKind;
  // loss bounds the mean difference from the picture. It is 0 where the depth suffices, 1 bit for
  // the bilevel picture and 3 x 8 bits for the coloured one, and grows as colours get fewer: 8 for
  // 8 bits, 24 for 4 bits.
  const struct {
    int bits, samples;
    BmpVersionKind version;
    BmpCompressionKind compression;
    double loss;
  } cases[] = {{1, 1, kWindows3, kNone, 0},
               {1, 1, kOs2V1, kNone, 0},
               {4, 1, kWindows3, kNone, 24},
               {4, 1, kWindows3, kRunLength, 24},
               {8, 1, kOs2V1, kRunLength, 8},
               {8, 1, kWindows3, kRunLength, 8},
               {8, 3, kOs2V2, kNone, 0},
               {8, 3, kOs2V1, kNone, 0},
               {8, 3, kOtherWindows, kRunLength, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // The odd width makes rows need padding at the depths used: 24 bits give 903 bytes, stored as
    // 904.
    const TKvBitmap picture = TestPicture({301, 21}, c.bits == 1 ? kv1g : kv24RGB);
    const Encoded written(EncodeBMP, picture, [&](TIOParamsVals& params) {
      WithSamples(c.bits, c.samples)(params);
      params.BmpVersion = c.version;
      params.BmpCompression = c.compression;
    });
    const std::filesystem::path path = written.SaveAs("variant.bmp");
    const TKvBitmap theirs = ReadWithImageMagick(path);
    EXPECT_LE(MeanDifference(theirs, picture), c.loss);
    EXPECT_TRUE(ReadsAs(DecodeBMP, written.file, theirs));
    if (c.version == kOs2V2) continue;  // netpbm takes this header for the core header.
    const std::string netpbm = RunTool("bmptopnm -quiet " + Quoted(path) + " | ppmtoppm");
    EXPECT_TRUE(SameColors(ParseNetpbm(AsBytes(netpbm)), theirs));
  }
}

TEST(BmpTools, FindOurAlphaValuesAndResolution) {
  TKvBitmap picture = TestPicture({33, 21});
  AddTestAlpha(picture);
  for (const bool handleAlpha : {true, false}) {
    const std::filesystem::path path = Encoded(EncodeBMP, picture, [&](TIOParamsVals& params) {
                                         params.BmpHandleAlpha = handleAlpha;
                                         params.SetDpi(300, 203);
                                       }).SaveAs("alpha.bmp");
    const TKvBitmap theirs = ReadWithImageMagick(path);
    EXPECT_TRUE(SameColors(theirs, picture));
    // Equality with the flag works both ways: alpha values that are written although the setting
    // is off fail the test too.
    EXPECT_EQ(static_cast<bool>(SameAlpha(theirs, picture)), handleAlpha);
    // The file states pixels per metre: 300 / 0.0254 = 11811.02 and 203 / 0.0254 = 7992.13. Two
    // different values would reveal swapped axes.
    EXPECT_EQ(RunTool("exiftool -s3 -PixelsPerMeterX -PixelsPerMeterY " + Quoted(path)),
              "11811\n7992\n");
  }
}

}  // namespace
}  // namespace kovra
