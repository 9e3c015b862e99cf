/*
 * Tests the TGA codec. Files by other tools are compared with their PAM counterparts, and tiny
 * images of 3 x 2 pixels are built by hand for rare depths, directions and packets. Writing is
 * checked by the exact bytes of one packed row, by the fields that come back from the extension
 * area, and by sending pictures through the encoder and the decoder.
 */
#include "codecs/raster/tga/tga.h"

#include <gmock/gmock.h>

#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::ElementsAre;

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("plain/" + name)); }

// A file of 3 x 2 pixels, with a colour map of two 32-bit entries if its type is a mapped one.
Bytes MakeFile(uint8_t type, uint8_t bits, uint8_t descriptor, const Bytes& data) {
  // Types 1 and 9 have a colour map, plain and run-length coded: both leave 1 when divided by 8.
  const uint8_t mapped = type % 8 == 1;
  Bytes file = {0, mapped, type, 0, 0, 2, 0, 32, 0, 0, 0, 0, 3, 0, 2, 0, bits, descriptor};
  // Entries are blue, green, red, alpha: index 0 gives green 10 with alpha 1, index 1 green 20
  // with alpha 2.
  if (mapped) file.insert(file.end(), {10, 10, 10, 1, 20, 20, 20, 2});
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

Bytes Greens(const TKvBitmap& bitmap) {
  Bytes greens;
  // Walks the six pixels from the top left, row by row. In a gray bitmap green is the gray value,
  // so this serves for alpha channels too.
  for (int i = 0; i < 6; ++i) greens.push_back(bitmap.GetPixelRGB(i % 3, i / 3).Green);
  return greens;
}

TEST(Tga, ReadsWhatOtherToolsWrite) {
  for (const std::string name : {"color-rle", "color-norle", "mapped-rle", "mapped-norle",
                                 "gray-rle", "gray-norle", "mapped-16", "alpha"}) {
    const Bytes file = Fixture(name + ".tga");
    const TKvBitmap expected = ParseNetpbm(Fixture(name + ".tga.pam"));
    // Five bits per sample make steps of 8, and tools differ in how they widen them to eight bits.
    EXPECT_TRUE(ReadsAs(DecodeTGA, file, expected, name == "mapped-16" ? 8 : 0)) << name;
    EXPECT_TRUE(SameAlpha(Decoded(DecodeTGA, file).bitmap, expected)) << name;
  }
  EXPECT_TRUE(SurvivesTruncation(DecodeTGA, Fixture("alpha.tga")));
}

TEST(Tga, ReadsTheVariantsThatNoToolWrites) {
  // Descriptor bit 0x20 puts the top row first and 0x10 runs rows from right to left. In the first
  // case neither is set: 0x83 repeats 7 four times, 0x01 brings 8 and 9, and the first three
  // pixels form the bottom row. In the second, 0x80 holds the bits 1, 0, 0, which read from the
  // right give 0, 0, 255.
  const struct {
    // In the 16-bit colour case 0x03E0 has all five green bits set, and 31 x 8 = 248; 0x0020 has
    // the lowest and gives 8. An alpha of 0 throughout counts as no alpha. The last file ends
    // after one pixel and a byte, and the rest stays black.
    Bytes file, greens, alpha;
  } kCases[] = {
      {MakeFile(11, 8, 0x00, {0x83, 7, 0x01, 8, 9}), {7, 8, 9, 7, 7, 7}},  // A run across rows.
      {MakeFile(3, 1, 0x30, {0x80, 0xC0}), {0, 0, 255, 0, 255, 255}},
      {MakeFile(1, 4, 0x30, {0x10, 0, 0x01, 0x10}), {10, 10, 20, 20, 20, 10}, {1, 1, 2, 2, 2, 1}},
      {MakeFile(10, 16, 0x30, {0x00, 0xE0, 0x03, 0x84, 0x20, 0}), {8, 8, 248, 8, 8, 8}},
      {MakeFile(11, 16, 0x28, {0x85, 50, 60}), Bytes(6, 50), Bytes(6, 60)},
      {MakeFile(10, 32, 0x28, {0x85, 1, 2, 3, 0}), Bytes(6, 2)},
      {MakeFile(2, 24, 0x20, {1, 2, 3, 4}), {2, 0, 0, 0, 0, 0}}};
  for (const auto& c : kCases) {
    const Decoded read(DecodeTGA, c.file);
    ASSERT_FALSE(read.aborted) << &c - kCases;
    EXPECT_EQ(Greens(read.bitmap), c.greens);
    EXPECT_EQ(read.bitmap.HasAlphaChannel() ? Greens(*read.bitmap.AlphaChannel()) : Bytes(),
              c.alpha);
  }
  // An unknown type, then depths that do not go with their types: 12-bit colour, 16-bit indices
  // and run-length coded single bits.
  for (const Bytes& file : {MakeFile(32, 8, 0, Bytes(6)), MakeFile(2, 12, 0, Bytes(12)),
                            MakeFile(1, 16, 0, Bytes(12)), MakeFile(11, 1, 0, Bytes(4))}) {
    EXPECT_TRUE(Decoded(DecodeTGA, file).aborted);
  }
}

TEST(Tga, CarriesItsExtensionArea) {
  const TDateTime date = *EncodeDateTime({2021, 4, 30, 13, 5, 9});
  Encoded written(EncodeTGA, TestPicture({3, 2}), [&](TIOParamsVals& params) {
    params.TgaImageId = "id";
    // The author field has 41 bytes with its closing zero, so 40 of the 50 letters are kept.
    params.TgaAuthor = std::string(50, 'a');
    params.TgaDate = date;
    params.TgaKeyColor = MakeRGBPixel(1, 2, 3);
    params.TgaAspectRatio = 12.5;
  });
  const Decoded decoded(DecodeTGA, written.file);
  const TIOParamsVals& read = decoded.params;
  EXPECT_EQ(read.TgaImageId, "id");
  EXPECT_EQ(read.TgaAuthor, std::string(40, 'a'));
  EXPECT_EQ(read.TgaDate, date);
  EXPECT_EQ(read.TgaKeyColor, MakeRGBPixel(1, 2, 3));
  EXPECT_EQ(read.TgaAspectRatio, 12.5);

  // A footer need not name an extension area.
  Store<uint32_t>(&written.file[written.file.size() - 26], 0);
  EXPECT_EQ(Decoded(DecodeTGA, written.file).params.TgaAuthor, "");
}

TEST(Tga, WritesEveryImage) {
  TKvBitmap flat({7, 1}, kv24RGB);
  // The corners are inclusive: pixels 0 to 4 get the colour, 5 stays black and 6 is white. The
  // lowest byte of the value is red, so the file, which starts with blue, has 1, 2, 3.
  flat.FillRect(0, 0, 4, 0, 0x010203);
  flat.FillRect(6, 0, 6, 0, clWhite);
  const Bytes file = Encoded(EncodeTGA, flat).file;
  // 0x84 repeats one pixel five times, and 0x01 announces two literal ones. They start at 19, one
  // byte past the 18-byte header.
  EXPECT_THAT(Bytes(file.begin() + 19, file.begin() + 30),
              ElementsAre(0x84, 1, 2, 3, 0x01, 0, 0, 0, 255, 255, 255));

  EXPECT_TRUE(StoresEveryPixelFormat(EncodeTGA, DecodeTGA));
  EXPECT_TRUE(AbortsOnFullDisk(EncodeTGA, TestPicture({9, 5})));
  EXPECT_TRUE(StopsWhenAsked(EncodeTGA, DecodeTGA));
  // The header has 16 bits for the width, which ends at 65535.
  EXPECT_TRUE(Encoded(EncodeTGA, TKvBitmap({65536, 1}, kv1g)).aborted);
}

}  // namespace
}  // namespace kovra
