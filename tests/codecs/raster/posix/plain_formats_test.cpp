/*
 * Checks the PXM, WBMP and TGA encoders against outside programs instead of our own decoders. A
 * test picture is encoded, saved to a file and handed to the netpbm tools or ImageMagick, and what
 * they give back is compared with the picture in memory. Colours are checked for all three
 * formats, alpha for TGA alone.
 */
#include "codecs/raster/pxm/pxm.h"
#include "codecs/raster/tga/tga.h"
#include "codecs/raster/wbmp.h"
#include "support/codec.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

TEST(PlainFormatTools, ReadWhatWeWrite) {
  const struct {
    Encoder encoder;
    const char* tool;
    TKvPixelFormat format;
    int bits, samples;
    bool compressed, gray;
  } kCases[] = {{EncodePXM, "cat", kv1g, 1, 1},
                {EncodePXM, "cat", kv8g, 8, 1},
                {EncodePXM, "cat", kv24RGB, 8, 3},
                {EncodePXM, "cat", kv24RGB, 16, 3},
                {EncodeWBMP, "wbmptopbm", kv1g, 1, 1},
                {EncodeTGA, "tgatoppm", kv24RGB, 8, 3, false},
                {EncodeTGA, "tgatoppm", kv24RGB, 8, 3, true},
                {EncodeTGA, "tgatoppm", kv8p, 8, 1, true},
                {EncodeTGA, "tgatoppm", kv8g, 8, 1, true, true}};
  for (const auto& c : kCases) {
    // A width of 255 makes a 1-bit row end inside its 32nd byte, with seven bits used.
    const TKvBitmap picture = TestPicture({255, 21}, c.format);
    const Encoded written(c.encoder, picture, [&](TIOParamsVals& params) {
      WithSamples(c.bits, c.samples)(params);
      params.PxmComments = {"for the tools"};
      params.TgaCompressed = c.compressed;
      params.TgaGrayscale = c.gray;
    });
    // The last two tools turn bitmaps, graymaps and 16-bit pixmaps alike into a pixmap of maximum
    // 255, so one comparison serves all cases.
    const std::string theirs =
        RunTool(c.tool + (" " + Quoted(written.SaveAs("plain"))) + " | ppmtoppm | pamdepth 255");
    EXPECT_TRUE(SameColors(ParseNetpbm(AsBytes(theirs)), picture)) << &c - kCases;
  }
}

TEST(PlainFormatTools, FindTheAlphaValuesOfOurTarga) {
  TKvBitmap picture = TestPicture({33, 21});
  AddTestAlpha(picture);
  const TKvBitmap theirs = ReadWithImageMagick(Encoded(EncodeTGA, picture).SaveAs("alpha.tga"));
  EXPECT_TRUE(SameColors(theirs, picture));
  EXPECT_TRUE(SameAlpha(theirs, picture));
}

}  // namespace
}  // namespace kovra
