/*
 * Writes GIF, PCX, DCX and ICO files and has ImageMagick, netpbm, gifsicle and icotool read them
 * back. The fixtures are matched with depths that lose none of their colours, so comparisons are
 * exact. PrintedBy parses the picture that a shell pipeline prints, and Fixture loads the one
 * expected. Where a tool misreads a kind of file, the loop skips that tool and keeps the others.
 */
#include "codecs/raster/gif/gif.h"
#include "codecs/raster/ico/ico.h"
#include "codecs/raster/pcx/pcx.h"
#include "support/codec.h"
#include "support/paths.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

TKvBitmap Fixture(const std::string& name) { return ReadNetpbm(FixturePath(name)); }

TKvBitmap PrintedBy(const std::string& command) { return ParseNetpbm(AsBytes(RunTool(command))); }

TEST(GifTools, ReadWhatWeWrite) {
  // Depths of 1, 2 and 3 bits leave room for 2, 4 and 8 colours. 16 is more than the 8 bits a GIF
  // can have, and the picture must still come back whole.
  const struct {
    const char* picture;
    int bits;
    bool interlaced;
  } kCases[] = {{"pcx/2.ppm", 1},       {"pcx/4.ppm", 2},
                {"pcx/8.ppm", 3, true}, {"gif/transparent.gif.pam", 8, true},
                {"gif/noise.pgm", 16},  {"gif/interlaced-3.gif.pam", 8, true},
                {"ico/1.pam", 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.picture);
    const TKvBitmap picture = Fixture(c.picture);
    const auto path = Encoded(EncodeGIF, picture, [&](TIOParamsVals& params) {
                        params.BitsPerSample = c.bits;
                        params.GifInterlaced = c.interlaced;
                      }).SaveAs("ours.gif");
    EXPECT_TRUE(SameAlpha(ReadWithImageMagick(path), picture));
    EXPECT_TRUE(SameColors(PrintedBy("giftopnm " + Quoted(path) + " | ppmtoppm"), picture));
    // The order of the redirections matters: messages go to the pipe first, and then the GIF
    // itself is dropped. An empty result thus means that gifsicle had nothing to complain about.
    EXPECT_EQ(RunTool("gifsicle " + Quoted(path) + " 2>&1 >/dev/null"), "");
  }

  // Taller than any side that a damaged descriptor was once taken to show, in some 1 KB.
  TKvBitmap tall({1, 65'001}, kv8g);
  // 65,001 fits the unsigned 16 bits of a GIF's height but not signed ones. The gray changes at
  // row 32,500, so the test would notice if the lower half were lost or repeated the upper one.
  for (int y = 0; y < tall.GetHeight(); ++y) tall.Row(y)[0] = y < 32'500 ? 64 : 192;
  const Encoded written(EncodeGIF, tall);
  const auto path = written.SaveAs("tall.gif");
  EXPECT_TRUE(SameColors(PrintedBy("giftopnm " + Quoted(path) + " | ppmtoppm"), tall));
  EXPECT_EQ(RunTool("gifsicle " + Quoted(path) + " 2>&1 >/dev/null"), "");
  EXPECT_TRUE(SameColors(Decoded(DecodeGIF, written.file).bitmap, tall));
}

TEST(PcxTools, ReadWhatWeWrite) {
  for (const auto& [name, bits] : {std::pair{"2", 1}, {"16", 4}, {"200", 8}, {"full", 16}}) {
    SCOPED_TRACE(name);
    const TKvBitmap picture = Fixture("pcx/" + std::string(name) + ".ppm");
    const Encoded packed(EncodePCX, picture, WithSamples(bits, 1));
    EXPECT_TRUE(SameColors(PrintedBy("pcxtoppm " + Quoted(packed.SaveAs("ours.pcx"))), picture));

    if (bits == 1) continue;  // ImageMagick shows the negative of every such file.
    // This page is stored without run-length packing, so the loop covers raw lines as well as the
    // settings' default used above.
    const Encoded page(EncodeDCXPage, picture, [bits = bits](TIOParamsVals& params) {
      WithSamples(bits, 1)(params);
      params.PcxCompressed = false;
    });
    EXPECT_TRUE(SameColors(ReadWithImageMagick(page.SaveAs("ours.dcx")), picture));
  }
}

TEST(IcoTools, ReadWhatWeWrite) {
  for (const int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const TKvBitmap picture = Fixture("ico/" + std::to_string(bits) + ".pam");
    const Encoded written(EncodeICO, picture, [&](TIOParamsVals& params) {
      // The icon takes the picture's own size, because scaling would make an exact comparison
      // impossible.
      params.IcoSizes[0] = picture.GetSize();
      params.IcoBitCount[0] = bits;
    });
    const auto path = written.SaveAs("ours.ico");
    const auto expectPicture = [&](const TKvBitmap& theirs) {
      EXPECT_TRUE(SameAlpha(theirs, picture));
      // Just the visible colours count, as an icon need not keep the colour of a pixel under its
      // mask.
      EXPECT_TRUE(SameVisibleColors(theirs, picture));
    };
    expectPicture(ReadWithImageMagick(path));
    if (bits == 24) continue;  // icotool misreads padded rows of this depth, its own too.
    // By default pngtopam leaves the transparency out; -alphapam keeps it for the comparison of
    // alpha values.
    expectPicture(PrintedBy("icotool -x -o - " + Quoted(path) + " | pngtopam -alphapam"));
  }
}

}  // namespace
}  // namespace kovra
