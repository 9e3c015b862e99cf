/*
 * Checks the icon and cursor codec against fixtures, against files built byte by byte, and against
 * its own output. MakeFile lays out an icon with one entry, so that a test can set the pixel
 * bytes, the colour table and the depths that the entry and the image state, while the mask stays
 * the same. Decoded runs a decoder and keeps its bitmap, its parameters and whether it aborted;
 * Encoded does the like for an encoder and its file. Failure therefore shows as a flag, except in
 * ReadBmpRows, which a test calls directly and which throws.
 */
#include "codecs/raster/ico/ico.h"

#include <gmock/gmock.h>

#include "codecs/raster/bmp/bmp.h"
#include "codecs/raster/bmp/header.h"
#include "codecs/raster/ico/directory.h"
#include "io/detection.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::ElementsAre;

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("ico/" + name)); }

// An icon of 2 x 1 pixels whose right one is masked. The entry states no depth unless asked to.
Bytes MakeFile(int bitCount, const Bytes& row, std::vector<TRGBPixel> colors = {},
               int entryBitCount = 0) {
  ByteWriter image;
  // The image header states twice the icon's height, here 2 for 1, because the colour rows and the
  // mask rows follow it together.
  WriteBmpHeader(image, {.size = {2, 2}, .bitCount = bitCount, .colors = std::move(colors)});
  // Both rows are padded to 4 bytes. 0x40 is stored as the bytes 40 00 00 00, whose leading bits
  // 01 leave the left pixel alone and mask the right one.
  image.Append(row).PadTo(4).U32(0x40);
  // The image is finished first, because the entry states its byte count. The offset is the end of
  // a directory of one entry, which is where the image gets appended.
  const IconEntry entry = {.size = {2, 1},
                           .bitCount = entryBitCount,
                           .byteCount = std::ssize(image.Data()),
                           .offset = kIconHeaderSize + kIconEntrySize};
  ByteWriter file;
  WriteIconDirectory(file, {&entry, 1});
  return file.Append(image.Data()).Release();
}

TEST(Ico, ReadsWhatOtherToolsWrite) {
  for (const std::string bits : {"1", "4", "8", "24", "32"}) {
    const TKvBitmap expected = ParseNetpbm(Fixture(bits + ".pam"));
    for (const TKvImageFormat type : {iifICO, iifCUR}) {
      const Bytes file = Fixture(bits + (type == iifICO ? ".ico" : ".cur"));
      const Decoder decoder = type == iifICO ? DecodeICO : DecodeCUR;
      TKvMemStream stream(file);
      EXPECT_EQ(DetectStreamFormat(stream), type);
      EXPECT_TRUE(ReadsAs(decoder, file, expected)) << bits;
      const Decoded read(decoder, file);
      EXPECT_TRUE(SameAlpha(read.bitmap, expected)) << bits;
      // The cursors have their hot spot at y = 20, while an icon has none and reports 0.
      EXPECT_EQ(read.params.CurYHotSpot, type == iifCUR ? 20 : 0);
    }
  }
  EXPECT_TRUE(ReadsAs(DecodeICO, Fixture("magick.ico"), ParseNetpbm(Fixture("32.pam"))));
  for (const std::string name : {"1.ico", "4.ico", "8.ico", "24.ico", "32.ico", "magick.ico"}) {
    const TKvBitmap shown = ParseNetpbm(Fixture("pillow-" + name + ".pam"));
    const Decoded read(DecodeICO, Fixture(name));
    EXPECT_TRUE(SameColors(read.bitmap, shown) && SameAlpha(read.bitmap, shown)) << name;
  }
  EXPECT_TRUE(SurvivesTruncation(DecodeICO, Fixture("4.ico")));
}

// At 1 bit, 0xC0 gives both pixels index 1 and 0x00 index 0. That is white both times, yet under
// the mask index 1 comes out black and index 0 white. At 2, 8 and 16 bits the masked pixel is 0
// and comes out white. At 24 bits the mask is left aside. At 32 bits the alpha bytes decide: if
// they are 0 the mask counts, though the colours stay, and if they are 255 it does not.
TEST(Ico, AppliesTheMaskAsEachDepthAsks) {
  const struct {
    Bytes file;
    TRGBPixel left, right;
    int rightAlpha;
  } kCases[] = {
      {MakeFile(1, {0xC0}, {kBlack, kWhite}), kWhite, kBlack, 0},  // It inverts the background.
      {MakeFile(1, {0x00}, {kWhite, kBlack}), kWhite, kWhite, 0},
      {MakeFile(2, {0xC0}, {{}, {}, {}, {1, 2, 3}}), {1, 2, 3}, kWhite, 0},
      {MakeFile(8, {1, 0}, {kBlack, {1, 2, 3}}), {1, 2, 3}, kWhite, 0},  // A short table.
      {MakeFile(16, {1, 0, 0, 0}), {8, 0, 0}, kWhite, 0},
      {MakeFile(24, {1, 2, 3, 4, 5, 6}), {1, 2, 3}, {4, 5, 6}, 255},
      {MakeFile(32, {1, 2, 3, 0, 4, 5, 6, 0}), {1, 2, 3}, {4, 5, 6}, 0},
      {MakeFile(32, {1, 2, 3, 255, 4, 5, 6, 255}), {1, 2, 3}, {4, 5, 6}, 255}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    Decoded read(DecodeICO, c.file);
    ASSERT_FALSE(read.aborted);
    // Where nothing is transparent the bitmap gets no alpha channel, and GetAlphaValue must still
    // answer 255.
    EXPECT_EQ(read.bitmap.HasAlphaChannel(), c.rightAlpha != 255);
    EXPECT_EQ(read.bitmap.GetPixelRGB(0, 0), c.left);
    EXPECT_EQ(read.bitmap.GetPixelRGB(1, 0), c.right);
    EXPECT_EQ(read.bitmap.GetAlphaValue(0, 0), 255);
    EXPECT_EQ(read.bitmap.GetAlphaValue(1, 0), c.rightAlpha);
  }
}

// Rows of a depth that no converter reads would come out as whatever the bitmap held.
TEST(Ico, RefusesDepthsThatItCannotConvert) {
  // Two pixels of 64 bits take 16 bytes, so no file here is refused for want of pixel data. The
  // last two state different depths in entry and image, 64 over 0 and 32 over 64: a usable 32 in
  // the entry must not hide the 64.
  const Bytes row(16, 0x5A);
  const Bytes kFiles[] = {MakeFile(3, row),         MakeFile(7, row),  MakeFile(12, row),
                          MakeFile(48, row),        MakeFile(64, row), MakeFile(0, row, {}, 64),
                          MakeFile(64, row, {}, 32)};
  for (const Bytes& file : kFiles) {
    SCOPED_TRACE(&file - kFiles);
    for (const Decoder decoder : {DecodeICO, DecodeCUR}) {
      const Decoded read(decoder, file);
      EXPECT_TRUE(read.aborted && read.bitmap.IsEmpty());
    }
  }
  // The row reader that icons share with bitmap files refuses them whichever way they come.
  for (const int bitCount : {0, 3, 12, 64}) {
    // This header reaches the row reader without any directory or file around it. The bitmap has
    // the right size and the bytes suffice, so the depth is what makes it throw.
    const BmpHeader header = {.size = {2, 1}, .bitCount = bitCount};
    TKvBitmap bitmap({2, 1}, kv24RGB);
    ByteReader reader(row);
    LocalProgress progress;
    EXPECT_THROW(ReadBmpRows(reader, header, bitmap, progress), EBadData) << bitCount;
  }
}

TEST(Ico, ChoosesAmongTheEntriesThatStateTheirSize) {
  const auto entry = [](int index) {
    return DecodeOptions{.setUp = [=](TIOParamsVals& params) { params.SetImageIndex(index); }};
  };
  const Decoded second(DecodeICO, Fixture("several.ico"), entry(1));
  EXPECT_TRUE(SameColors(second.bitmap, ParseNetpbm(Fixture("32.pam"))));
  EXPECT_THAT(std::span(second.params.IcoSizes).first(3),
              ElementsAre(Size{16, 16}, Size{37, 29}, Size{}));

  const Decoded beyond(DecodeICO, Fixture("several.ico"), entry(3));
  // An index past the entries is no failure: the decoder does not abort, and the bitmap stays
  // empty.
  EXPECT_TRUE(!beyond.aborted && beyond.bitmap.IsEmpty());
  for (const Bytes& file : {Fixture("large.ico"), Fixture("png.ico")})
    EXPECT_TRUE(Decoded(DecodeICO, file).aborted);

  const Decoded bitmap(DecodeICO, FixturePath("ico/bitmap.ico"));
  EXPECT_TRUE(SameColors(bitmap.bitmap, ParseNetpbm(Fixture("24.pam"))));
}

TEST(Ico, WritesAnImageForEachSize) {
  TKvBitmap picture({100, 90}, kv24RGB);
  picture.Fill(0x123456);
  picture.GetAlphaChannel()->FillRect(0, 0, 49, 89, 0);
  const auto setUp = [](TIOParamsVals& params) {
    params.IcoSizes = {Size{16, 16}, Size{131, 32}, Size{256, 256}};
    params.IcoBitCount = {8, 32, 0};
  };
  const Encoded written(EncodeICO, picture, setUp);
  ByteReader reader(written.file);
  std::vector<std::vector<int>> fields;
  for (const IconEntry& entry : ReadIconDirectory(reader))
    fields.push_back({entry.size.width, entry.colorCount, entry.planes, entry.bitCount});
  // A side of 256 does not fit in a byte and is stored as 0, while 131 would show up as negative
  // if a signed byte were used. The 8-bit image states a colour count and leaves planes and depth
  // at 0; the other two state one plane and their depth. A requested depth of 0 becomes 24.
  EXPECT_THAT(fields, ElementsAre(ElementsAre(16, 255, 0, 0), ElementsAre(131, 0, 1, 32),
                                  ElementsAre(0, 0, 1, 24)));

  Decoded first(DecodeICO, written.file);
  EXPECT_EQ(first.bitmap.GetPixel24(15, 15), picture.GetPixel24(0, 0));
  // Half of the 100 columns are transparent, so on 16 pixels the edge falls at 16 x 50 / 100 = 8,
  // between pixels 7 and 8.
  EXPECT_THAT(first.bitmap.AlphaChannel()->Row(15).subspan(7, 2), ElementsAre(0, 255));

  // Without any size there is no image to write, which counts as a failure and not as an empty
  // icon.
  const auto noSizes = [](TIOParamsVals& params) { params.IcoSizes = {}; };
  EXPECT_TRUE(Encoded(EncodeICO, picture, noSizes).aborted);
  EXPECT_TRUE(AbortsOnFullDisk(EncodeICO, TestPicture({9, 5}), [](TIOParamsVals& params) {
    params.IcoSizes[0] = {2, 2};
    params.IcoBitCount[0] = 24;
  }));
  EXPECT_TRUE(StoresEveryPixelFormat(EncodeICO, DecodeICO, {.setUp = [](TIOParamsVals& params) {
                                       params.IcoSizes[0] = {37, 24};
                                       params.IcoBitCount[0] = 24;
                                     }}));
}

}  // namespace
}  // namespace kovra
