#include "codecs/lib/png/png.h"

#include "support/codec.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

constexpr size_t kDepthOffset = 24;
constexpr size_t kColorTypeOffset = 25;

TEST(PngTools, ReadEveryVariantThatWeWrite) {
  const struct {
    TKvPixelFormat format;
    bool alpha;
    int bits, samples;
    int depth, colorType;
    double loss;
  } cases[] = {{kv1g, false, 1, 1, 1, 0, 0},    {kv8g, false, 8, 1, 8, 0, 0},
               {kv8g, false, 16, 1, 16, 0, 0},  {kv16g, false, 16, 1, 16, 0, 1},
               {kv8p, false, 8, 1, 8, 3, 0},    {kv24RGB, false, 16, 1, 8, 3, 10},
               {kv24RGB, false, 8, 3, 8, 2, 0}, {kv24RGB, true, 8, 3, 8, 6, 0}};
  for (const auto& c : cases) {
    TKvBitmap picture = TestPicture({61, 47}, c.format);
    if (c.alpha) AddTestAlpha(picture);
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << &c - cases << " interlaced " << interlaced);
      const Encoded written(EncodePNG, picture, [&](TIOParamsVals& params) {
        WithSamples(c.bits, c.samples)(params);
        params.PngInterlaced = interlaced;
        params.PngFilter = static_cast<PngFilterKind>((&c - cases) % 4);
      });
      ASSERT_FALSE(written.aborted);
      EXPECT_EQ(written.file[kDepthOffset], c.depth);
      EXPECT_EQ(written.file[kColorTypeOffset], c.colorType);
      const TKvBitmap theirs = ReadWithImageMagick(written.SaveAs("variant.png"));
      EXPECT_LE(MeanDifference(theirs, picture), c.loss);
      EXPECT_TRUE(SameAlpha(theirs, picture));
    }
  }
}

TEST(PngTools, SeeTheBackgroundEntryWhereAPalettedImageIsNotOpaque) {
  for (const TKvPixelFormat format : {kv24RGB, kv8p}) {
    TKvBitmap picture = TestPicture({12, 9}, format);
    picture.SetAlphaValue(3, 4, 254);
    const Encoded written(EncodePNG, picture, [](TIOParamsVals& params) {
      WithSamples(8, 1)(params);
      params.PngBackground = MakeRGBPixel(1, 2, 3);
    });
    picture.SetPixelFormat(kv24RGB);
    picture.SetPixel24(3, 4, MakeRGBPixel(1, 2, 3));
    picture.SetAlphaValue(3, 4, 0);
    const TKvBitmap theirs = ReadWithImageMagick(written.SaveAs("transparent.png"));
    EXPECT_TRUE(SameColors(theirs, picture));
    EXPECT_TRUE(SameAlpha(theirs, picture));
  }
}

}  // namespace
}  // namespace kovra
