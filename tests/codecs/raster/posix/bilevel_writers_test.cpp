/*
 * Writes a page of a single gray at one bit per pixel in one format after another and has
 * independent tools show it, so that swapped black and white cannot hide behind a decoder with the
 * same mistake. Each case pairs an Encoder with Readers, which turn a path into a bitmap.
 * ReadTiff, WriteTiff and WriteIcon fit the codecs to the signatures that Decoded and Encoded
 * take. The tools run through the shell and have to be installed.
 */
#include "codecs/lib/png/png.h"
#include "codecs/raster/bmp/bmp.h"
#include "codecs/raster/gif/gif.h"
#include "codecs/raster/ico/ico.h"
#include "codecs/raster/pcx/pcx.h"
#include "codecs/raster/pxm/pxm.h"
#include "codecs/raster/tga/tga.h"
#include "codecs/raster/tiff/tiff.h"
#include "codecs/raster/wbmp.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

using Reader = TKvBitmap (*)(const std::filesystem::path&);

void ReadTiff(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
              TKvProgressRecord& progress, bool paramsOnly) {
  DecodeTIFF(stream, bitmap, params, progress, paramsOnly);
}

template <TiffCompressionKind kKind>
void WriteTiff(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  // A case carries an encoder but no settings, so the compression becomes part of the function's
  // type and is set here, before encoding.
  params.TiffCompression = kKind;
  EncodeTIFF(stream, &bitmap, params, progress);
}

void WriteIcon(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  // The icon takes the page's own size, so that no scaling can alter the colours.
  const Size sizes[] = {bitmap.GetSize()};
  const int bitCounts[] = {1};
  EncodeICO(stream, bitmap, params, progress, sizes, bitCounts);
}

// A netpbm program that prints the file's picture.
template <const char* kCommand>
TKvBitmap Netpbm(const std::filesystem::path& path) {
  // The programs may print bilevel, gray or colour pictures. ppmtoppm turns them into colour, and
  // pamdepth raises a maximum of 1 to 255, so that the result compares with a 24-bit bitmap.
  return ParseNetpbm(AsBytes(RunTool(std::string(kCommand) + " " + Quoted(path) +
                                     " 2>/dev/null | ppmtoppm | pamdepth 255")));
}

// Named arrays are needed, because a pointer to a string literal cannot be a template argument.
constexpr char kTiff[] = "tifftopnm", kPcx[] = "pcxtoppm", kPbm[] = "pamtopnm",
               kWbmp[] = "wbmptopbm", kBmp[] = "bmptopnm", kPng[] = "pngtopam", kGif[] = "giftopnm";

// The first page, as netpbm shows it.
TKvBitmap DcxPage(const std::filesystem::path& path) {
  const std::string file = Quoted(path);
  // od prints the first offset in the table, which follows a 4-byte identifier. tail counts from
  // 1, so an offset of 4100 must start the copy at byte 4101. od uses the machine's byte order,
  // which has to be little-endian for this.
  return ParseNetpbm(AsBytes(
      RunTool("tail -c +$(($(od -An -tu4 -j4 -N4 " + file + ") + 1)) " + file + " | pcxtoppm")));
}

TKvBitmap IcoTool(const std::filesystem::path& path) {
  return ParseNetpbm(AsBytes(RunTool("icotool -x -o - " + Quoted(path) + " | pngtopam")));
}

// ImageMagick shows every PaintBrush file of one bit as its negative, netpbm's own too; neither it
// nor netpbm reads a Targa file of one bit.
TEST(BilevelWriterTools, ShowAPageOfOneColourBlackOrWhiteByItsGray) {
  using enum TiffCompressionKind;
  const struct {
    const char* extension;
    Encoder encoder;
    std::vector<Reader> readers;
  } kCases[] = {
      {"tif", WriteTiff<kNone>, {Netpbm<kTiff>, ReadWithImageMagick, ReadWithPillow}},
      {"tif", WriteTiff<kGroup3>, {Netpbm<kTiff>, ReadWithImageMagick, ReadWithPillow}},
      {"tif", WriteTiff<kGroup4>, {Netpbm<kTiff>, ReadWithImageMagick, ReadWithPillow}},
      {"pcx", EncodePCX, {Netpbm<kPcx>, ReadWithPillow}},
      {"dcx", EncodeDCXPage, {DcxPage, ReadWithPillow}},
      {"pbm", EncodePXM, {Netpbm<kPbm>, ReadWithImageMagick, ReadWithPillow}},
      {"wbmp", EncodeWBMP, {Netpbm<kWbmp>, ReadWithImageMagick}},
      {"tga", EncodeTGA, {ReadWithPillow}},
      {"bmp", EncodeBMP, {Netpbm<kBmp>, ReadWithImageMagick, ReadWithPillow}},
      {"png", EncodePNG, {Netpbm<kPng>, ReadWithImageMagick, ReadWithPillow}},
      {"gif", EncodeGIF, {Netpbm<kGif>, ReadWithImageMagick, ReadWithPillow}},
      {"ico", WriteIcon, {IcoTool, ReadWithImageMagick, ReadWithPillow}},
  };
  // The grays lie on either side of the middle, 100 below 128 and 160 above it, so one must turn
  // black and the other white. With a single colour on the page, an encoder has no second one to
  // compare it with.
  for (const auto& [level, shown] : {std::pair{100, kBlack}, {160, kWhite}}) {
    const std::string name = "one-" + std::to_string(level);
    const Decoded page(ReadTiff, ReadFileBytes(FixturePath("two_colors/" + name + ".tif")));
    TKvBitmap expected(page.bitmap.GetSize(), kv24RGB);
    expected.Fill(RGBPixelToColor(GrayPixel(level)));
    // The decoded page must still have its gray; otherwise the choice between black and white
    // would not be left to the encoders.
    ASSERT_TRUE(SameColors(page.bitmap, expected));
    expected.Fill(RGBPixelToColor(shown));
    for (const auto& c : kCases) {
      const Encoded written(c.encoder, page.bitmap, WithSamples(1, 1));
      ASSERT_FALSE(written.aborted);
      // Cases with the same extension share this name, so a file has to be read before the next
      // case is written. The case's index in the message tells them apart.
      const auto path = written.SaveAs(name + "." + c.extension);
      for (size_t i = 0; i < c.readers.size(); ++i) {
        EXPECT_TRUE(SameColors(c.readers[i](path), expected))
            << name << " as " << c.extension << " " << &c - kCases << ", reader " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kovra
