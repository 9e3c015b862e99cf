/*
 * Has independent readers open the PNG files that the encoder writes. Each test makes a picture,
 * encodes it with chosen parameters, checks header bytes where the form matters, and compares
 * colours and alpha as read by ImageMagick, in the last test also by Pillow and netpbm. Two tests
 * deal with transparency in paletted files, where the encoder reserves an entry for the
 * background.
 */
#include "codecs/lib/png/png.h"

#include "codecs/raster/gif/gif.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

// The signature takes 8 bytes, the chunk length and type 4 each, and width and height 4 each,
// which makes 24.
constexpr size_t kDepthOffset = 24;
constexpr size_t kColorTypeOffset = 25;
constexpr uint8_t kPaletteColorType = 3;

TEST(PngTools, ReadEveryVariantThatWeWrite) {
  // Bits and samples are what is asked for, depth and colour type what the file must hold. Asking
  // for one sample of 24-bit colour gives a palette of 8 bits whatever the bits, hence the loss of
  // up to 10; alpha turns type 2 into 6.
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
        // The row's index modulo 4 gives the filter, so the eight rows use each of the four values
        // twice.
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
    // Even 254, one step below opaque, makes the pixel wholly transparent in a paletted file, as
    // the expected alpha of 0 below shows. The 108 pixels leave room in 256 entries, so no other
    // colour has to change.
    picture.SetAlphaValue(3, 4, 254);
    const Encoded written(EncodePNG, picture, [](TIOParamsVals& params) {
      WithSamples(8, 1)(params);
      params.PngBackground = MakeRGBPixel(1, 2, 3);
    });
    // The file is already encoded, so the picture can now become the expected result. It leaves
    // its palette first, as that need not contain the background colour.
    picture.SetPixelFormat(kv24RGB);
    picture.SetPixel24(3, 4, MakeRGBPixel(1, 2, 3));
    picture.SetAlphaValue(3, 4, 0);
    const TKvBitmap theirs = ReadWithImageMagick(written.SaveAs("transparent.png"));
    EXPECT_TRUE(SameColors(theirs, picture));
    EXPECT_TRUE(SameAlpha(theirs, picture));
  }
}

// The palette has the background first, so every other index is one above the quantizer's.
TEST(PngTools, KeepTheLevelsOfAGrayImageThatIsNotOpaque) {
  const auto gif = FixturePath("png/gray-transparent.gif");
  const TKvBitmap expected = ReadWithImageMagick(gif);
  const TKvBitmap read = Decoded(DecodeGIF, ReadFileBytes(gif)).bitmap;
  for (const TKvPixelFormat format : {kv24RGB, kv8g, kv8p, kv16g}) {
    SCOPED_TRACE(testing::PrintToString(format));
    TKvBitmap picture = read.ConvertedCopy(format);
    // Gives each format the same transparency as the GIF, whatever its pixels were converted to.
    picture.GetAlphaChannel()->CopyFromTKvBitmap(*read.AlphaChannel());
    const Encoded written(EncodePNG, picture, WithSamples(8, 1));
    // Gray formats must come out paletted too; otherwise the shifted indices would not be put to
    // the test.
    ASSERT_EQ(written.file[kColorTypeOffset], kPaletteColorType);
    const auto path = written.SaveAs("gray.png");
    for (const TKvBitmap& theirs :
         {ReadWithImageMagick(path), ReadWithPillow(path),
          ParseNetpbm(AsBytes(RunTool("pngtopam -alphapam " + Quoted(path))))}) {
      // Transparent pixels take the background entry, so their hidden colour may differ from the
      // GIF's.
      EXPECT_TRUE(SameVisibleColors(theirs, expected));
      EXPECT_TRUE(SameAlpha(theirs, expected));
    }
  }
}

}  // namespace
}  // namespace kovra
