/*
 * Decodes BMP files from other programs and small ones built here, and compares pixels, parameters
 * and failures with what is expected. MakeFile puts a header and raw pixel data together, so that
 * a test can state its few bytes and work out the result by hand. DecodeRuns builds on it for the
 * run-length codings, while other tests go through a lambda that returns one pixel or byte. The
 * encoder is checked by its exact bytes for single rows, and by reading its files back.
 */
#include "codecs/raster/bmp/bmp.h"

#include <gmock/gmock.h>

#include "codecs/raster/bmp/header.h"
#include "codecs/raster/bmp/run_length.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using enum BmpCoding;
using testing::ElementsAre;

Bytes Fixture(const std::string& name) {
  return ReadFileBytes(FixturePath("bmp/" + name + ".bmp"));
}
TKvBitmap Reference(const std::string& name, const std::string& extension = ".pam") {
  return ReadNetpbm(FixturePath("bmp/" + name + extension));
}

void HandleAlpha(TIOParamsVals& params) { params.BmpHandleAlpha = true; }

// With neither a file size nor a data offset.
Bytes MakeFile(const BmpHeader& header, const Bytes& data) {
  ByteWriter file;
  file.Text("BM").Zeros(12);
  WriteBmpHeader(file, header);
  return file.Append(data).Release();
}

// The indexes of a picture of 4 x 3, from its bottom row up.
Bytes DecodeRuns(BmpCoding coding, const Bytes& data) {
  // The table holds a single colour although the runs use higher indexes, and the native read
  // keeps the indexes themselves. Two bytes of data can thus be followed to the pixels they set.
  const BmpHeader header = {
      .size = {4, 3}, .bitCount = coding == kRle4 ? 4 : 8, .coding = coding, .colors = {kWhite}};
  const Decoded read(DecodeBMP, MakeFile(header, data), {.native = true});
  Bytes indexes;
  // BMP rows run upwards, so i = 5 is column 1 of row 2 - 5 / 4 = 1. An aborted read gives no
  // indexes, which never equals the twelve expected.
  for (int i = 0; i < 12 && !read.aborted; ++i)
    indexes.push_back(read.bitmap.GetPixel8(i % 4, 2 - i / 4));
  return indexes;
}

TEST(Bmp, ReadsWhatOtherToolsWrite) {
  for (const char* name :
       {"windows-1", "windows-4", "windows-8", "windows-24", "os2-1", "os2-4", "os2-8", "os2-24",
        "v4-1", "v5-4", "rle-8", "v5-rle-8", "v5-24", "v5-32", "top-down-32"}) {
    EXPECT_TRUE(ReadsAs(DecodeBMP, Fixture(name), Reference(name))) << name;
  }
  // The low bits of a narrow field stay zero, where ImageMagick repeats the high ones.
  for (const char* name : {"v5-555", "v5-565"})
    EXPECT_TRUE(ReadsAs(DecodeBMP, Fixture(name), Reference(name), 7)) << name;
}

TEST(Bmp, DescribesAFileWithoutReadingItsPixels) {
  const Decoded v5(DecodeBMP, Fixture("v5-24"), {.paramsOnly = true});
  EXPECT_TRUE(v5.bitmap.IsEmpty());
  EXPECT_EQ((Size{v5.params.Width, v5.params.Height}), (Size{61, 47}));
  EXPECT_EQ((Size{v5.params.DpiX, v5.params.DpiY}), (Size{203, 600}));
  EXPECT_EQ(v5.params.BmpVersion, BmpVersionKind::kOtherWindows);

  const Decoded os2(DecodeBMP, Fixture("os2-4"), {.paramsOnly = true});
  EXPECT_EQ(os2.params.BmpVersion, BmpVersionKind::kOs2V1);
  EXPECT_EQ(os2.params.BitsPerSample, 4);
  EXPECT_EQ(os2.params.ColorMapCount(), 16);
  EXPECT_EQ(os2.params.DpiX, 300);
}

TEST(Bmp, KeepsAlphaOnlyWhenAskedAndWhenItSaysSomething) {
  // Both files hold the same picture, so the alpha must also land in the right rows when they are
  // stored from the top down.
  for (const char* name : {"v5-32", "top-down-32"}) {
    EXPECT_TRUE(SameAlpha(Decoded(DecodeBMP, Fixture(name), {.setUp = HandleAlpha}).bitmap,
                          Reference("v5-32")));
  }
  EXPECT_FALSE(Decoded(DecodeBMP, Fixture("v5-32")).bitmap.HasAlphaChannel());
  // A fourth byte that is 0 throughout, or 255 throughout, carries no information, so no alpha
  // channel may appear even when it is asked for.
  for (const uint8_t fourth : {0, 255}) {
    const Bytes file = MakeFile({.size = {1, 1}, .bitCount = 32}, {1, 2, 3, fourth});
    EXPECT_FALSE(Decoded(DecodeBMP, file, {.setUp = HandleAlpha}).bitmap.HasAlphaChannel());
  }
}

TEST(Bmp, TakesChannelsWhereTheMasksPutThem) {
  const auto pixelOf = [](int bitCount, BmpMasks masks, uint32_t pixel) {
    ByteWriter data;
    // The three masks directly follow the header, and the pixel follows them. A pixel of 16 bits
    // takes the low half of the last four bytes, and the other half is the padding of its row.
    data.U32(masks.red).U32(masks.green).U32(masks.blue).U32(pixel);
    const BmpHeader header = {.size = {1, 1}, .bitCount = bitCount, .coding = kBitFields};
    return Decoded(DecodeBMP, MakeFile(header, data.Release())).bitmap.GetPixel24(0, 0);
  };
  // Fields of five and six bits are moved up and filled with zeros: 31 becomes 31 * 8 = 248 and 63
  // becomes 63 * 4 = 252.
  EXPECT_EQ(pixelOf(16, {0xF800, 0x07E0, 0x001F}, 0xFFFF), MakeRGBPixel(248, 252, 248));
  // Masks of zero fall back to five bits for each channel, so 0x7FFF has 31 in all three.
  EXPECT_EQ(pixelOf(16, {}, 0x7FFF), GrayPixel(248));
  // Channels may lie in any order: red takes the byte 0x03, green 0x02 and blue 0x01.
  EXPECT_EQ(pixelOf(32, {0xFF00, 0xFF0000, 0xFF000000}, 0x01020304), MakeRGBPixel(3, 2, 1));
  // Fields of ten bits lose their low two: 1023 becomes 255, 512 becomes 128 and 4 becomes 1.
  EXPECT_EQ(pixelOf(32, {0x3FF00000, 0xFFC00, 0x3FF}, 0x3FF80004), MakeRGBPixel(255, 128, 1));
}

TEST(Bmp, TurnsOneBitRoundOnlyWhenTheFirstColourIsTheLighter) {
  const auto firstByte = [](std::vector<TRGBPixel> colors) {
    const BmpHeader header = {.size = {6, 1}, .bitCount = 1, .colors = std::move(colors)};
    // 0xC1 is 11000001 in bits, and the last two lie beyond the six pixels. Kept as it is, the row
    // reads 0xC0; turned round, it reads 0x3C. Both have the spare bits cleared.
    return Decoded(DecodeBMP, MakeFile(header, {0xC1, 0, 0, 0})).bitmap.Row(0)[0];
  };
  // A value beyond a table of one shows black. The two blues are as light as each other.
  const TRGBPixel gray = GrayPixel(8), blue = MakeRGBPixel(0, 0, 100);
  const std::pair<std::vector<TRGBPixel>, int> cases[] = {
      {{kWhite}, 0x3C}, {{kBlack}, 0xC0}, {{gray, blue}, 0xC0}, {{blue, gray}, 0xC0}};
  for (const auto& [colors, expected] : cases) EXPECT_EQ(firstByte(colors), expected);
}

TEST(Bmp, DecodesRunsLiteralsAndDeltas) {
  // Data is a list of count and value, where a count of 0 starts an escape: 0 ends the line, 1
  // ends the bitmap, 2 is a delta, and more is a number of literals, padded to an even count of
  // bytes. In "delta from the column", one pixel leaves the column at 1, and the delta of 1 and 2
  // leads to column 2 of the third row, which is index 2 * 4 + 2 = 10.
  const struct {
    const char* what;
    BmpCoding coding;
    Bytes data, indexes;
  } cases[] = {
      {"padded literals", kRle8, {0, 3, 1, 2, 3, 9, 1, 4, 0, 1}, {1, 2, 3, 4}},
      {"pixels past the width", kRle8, {3, 1, 5, 2, 1, 3, 0, 0, 1, 4}, {1, 1, 1, 2, 4}},
      {"delta from the column", kRle8, {1, 5, 0, 2, 1, 2, 1, 6}, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6}},
      {"delta out of the image", kRle8, {1, 5, 0, 2, 200, 200, 9, 9}, {5}},
      {"alternating nibbles", kRle4, {3, 0x12, 0, 0, 9, 0x34}, {1, 2, 1, 0, 3, 4, 3, 4}},
      {"literal nibbles", kRle4, {0, 5, 0x12, 0x34, 0x50, 9, 0, 0, 1, 0x60}, {1, 2, 3, 4, 6}},
      {"delta in a row", kRle4, {1, 0x70, 0, 2, 2, 0, 1, 0x80}, {7, 0, 0, 8}},
  };
  for (auto c : cases) {
    // Pixels that no code sets must read as 0, so the lists above stop at the last one that
    // matters. The loop takes a copy of each case because this changes it.
    c.indexes.resize(12);
    EXPECT_EQ(DecodeRuns(c.coding, c.data), c.indexes) << c.what;
  }
}

// Ends of line, deltas and the end of the bitmap skip any area in a few bytes, so that no ratio of
// pixels to bytes is too high: the rows of 8192 x 2048 pixels take 9 KB.
TEST(Bmp, ReadsRunsThatSkipAsOtherToolsDo) {
  for (const char* name : {"skips-8", "skips-4", "wide-skips-4", "lines-8", "lines-4"})
    EXPECT_TRUE(ReadsAs(DecodeBMP, Fixture(name), Reference(name, ".ppm"))) << name;

  const Bytes shortRows = Fixture("short-rows-8");
  // The file has to stay tiny for its 8192 x 2048 pixels, or the test would no longer show that
  // such a ratio is accepted.
  EXPECT_LT(shortRows.size(), 10'000u);
  const Decoded read(DecodeBMP, shortRows);
  EXPECT_FALSE(read.aborted);
  EXPECT_TRUE(SameColors(read.bitmap, Reference("short-rows-8", ".ppm")));
}

TEST(Bmp, EncodesRunsAndLiterals) {
  const auto encode = [](const Bytes& indexes, int bitCount) {
    ByteWriter data;
    EncodeBMPRLERow(data, indexes, bitCount);
    return data.Release();
  };
  // Three literals take an odd number of bytes, so a zero pads them before the two zeros that end
  // the line.
  EXPECT_THAT(encode({5, 5, 5, 7, 8, 9}, 8), ElementsAre(3, 5, 0, 3, 7, 8, 9, 0, 0, 0));
  // Two pixels cannot be literals, since 0 and 2 would start a delta; they become two runs of one.
  EXPECT_THAT(encode({5, 5, 5, 7, 8}, 8), ElementsAre(3, 5, 1, 7, 1, 8, 0, 0));
  // With four bits a run alternates between two nibbles, so 7 and 8 fit in one run of two.
  EXPECT_THAT(encode({5, 5, 7, 8}, 4), ElementsAre(2, 0x55, 2, 0x78, 0, 0));
  // A count is one byte, so 256 pixels need a run of 255 and another of 1.
  EXPECT_THAT(encode(Bytes(256, 1), 4), ElementsAre(255, 0x11, 1, 0x10, 0, 0));
}

TEST(Bmp, RefusesWhatItCannotDecode) {
  // The reasons differ: codings and depths that are not taken or do not fit each other, a negative
  // width, and sizes far beyond what 2000 bytes or a sensible bitmap can hold. The small pictures
  // have data enough, so it is their header that must stop them.
  const BmpHeader headers[] = {
      {.size = {4, 4}, .bitCount = 0, .coding = kPng},
      {.size = {4, 4}, .bitCount = 2},
      {.size = {4, 4}, .bitCount = 64},
      {.size = {4, 4}, .bitCount = 4, .coding = kRle8},
      {.size = {4, 4}, .bitCount = 24, .coding = kJpeg},
      {.size = {-4, 4}, .bitCount = 24},
      {.size = {30000, 20000}, .bitCount = 24},
      {.size = {40000, 40000}, .bitCount = 8, .coding = kRle8},
  };
  for (const BmpHeader& header : headers) {
    const Decoded read(DecodeBMP, MakeFile(header, Bytes(2000)));
    EXPECT_TRUE(read.aborted && read.bitmap.IsEmpty()) << &header - headers;
  }
}

TEST(Bmp, GivesTheRowsThatACutFileHas) {
  // A row of one pixel takes four bytes with its padding, so the bottom row is whole and the top
  // one has a single byte. The whole row comes out as blue 1, green 2 and red 3; the cut one stays
  // black.
  const Bytes file = MakeFile({.size = {1, 2}, .bitCount = 24}, {1, 2, 3, 0, 4});
  const Decoded read(DecodeBMP, file);
  EXPECT_FALSE(read.aborted);
  EXPECT_EQ(read.bitmap.GetPixel24(0, 1), MakeRGBPixel(3, 2, 1));
  EXPECT_EQ(read.bitmap.GetPixel24(0, 0), kBlack);

  for (const char* name : {"os2-1", "windows-4", "rle-8", "skips-4", "v5-565", "v5-32"})
    EXPECT_TRUE(SurvivesTruncation(DecodeBMP, Fixture(name), {.setUp = HandleAlpha})) << name;
}

TEST(Bmp, WorksInTheMiddleOfAStreamAndWithoutAFileHeader) {
  const TKvBitmap picture = TestPicture({9, 5});
  TMemoryStream stream;
  TIOParamsVals params;
  LocalProgress progress;
  stream.WriteText("abc");
  EncodeBMP(stream, picture, params, progress);
  EXPECT_EQ(stream.Remaining(), 0);

  for (const bool noFileHeader : {false, true}) {
    TKvBitmap read;
    // The picture starts at 3, behind "abc", and its file header takes 14 bytes, so 17 is where
    // the second header begins.
    stream.SetPosition(noFileHeader ? 17 : 3);
    DecodeBMP(stream, read, params, progress, BmpReadOptions{.NoFileHeader = noFileHeader});
    EXPECT_TRUE(SameColors(read, picture));
  }
}

TEST(Bmp, StoresEveryPixelFormat) {
  EXPECT_TRUE(StoresEveryPixelFormat(EncodeBMP, DecodeBMP));
  // The first OS/2 header has no field for a compression, so asking for runs as well must still
  // give a file that reads back.
  const auto os2WithRuns = [](TIOParamsVals& params) {
    params.BmpVersion = BmpVersionKind::kOs2V1;
    params.BmpCompression = BmpCompressionKind::kRunLength;
  };
  EXPECT_TRUE(StoresEveryPixelFormat(EncodeBMP, DecodeBMP, {.setUp = os2WithRuns}));
}

TEST(Bmp, AbortsWhenItCannotOrMustNotGoOn) {
  EXPECT_TRUE(AbortsOnFullDisk(EncodeBMP, TestPicture({9, 5})));
  EXPECT_TRUE(StopsWhenAsked(EncodeBMP, DecodeBMP));
  EXPECT_TRUE(Encoded(EncodeBMP, TKvBitmap()).aborted);
  const auto os2 = [](TIOParamsVals& params) { params.BmpVersion = BmpVersionKind::kOs2V1; };
  // That OS/2 header stores each side in 16 bits, and 65536 is one more than they hold.
  EXPECT_TRUE(Encoded(EncodeBMP, TKvBitmap({65536, 1}, kv1g), os2).aborted);
}

}  // namespace
}  // namespace kovra
