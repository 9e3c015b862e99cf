#include "codecs/raster/fax/fax.h"

#include "../tiff/tiff_files.h"
#include "model/bit_rows.h"
#include "platform/exceptions.h"
#include "support/files.h"
#include "support/images.h"
#include "support/paths.h"

namespace kovra {
namespace {

using enum FaxCoding;
using enum FillOrder;

TKvBitmap Page() {
  const TKvBitmap colors = ReadNetpbm(FixturePath("strips/page.pgm"));
  TKvBitmap page(colors.GetSize(), kv1g, kvMemory);
  for (int y = 0; y < page.GetHeight(); ++y) {
    const auto row = colors.Pixels<TRGBPixel>(y);
    PackRowBits(page.Row(y), page.GetWidth(), [&](int x) { return row[x].Red != 0; });
  }
  return page;
}

TKvBitmap Decode(ConstByteSpan strip, Size size, FaxCoding coding, FillOrder order) {
  TKvBitmap bitmap(size, kv1g, kvMemory);
  FaxDecoder decoder(strip, size.width, coding, order);
  for (int y = 0; y < size.height; ++y) decoder.DecodeRow(bitmap.Row(y));
  return bitmap;
}

void Encode(TStream& stream, const TKvBitmap& bitmap, FaxCoding coding, FillOrder order) {
  FaxEncoder encoder(stream, bitmap.GetWidth(), coding, order);
  for (int y = 0; y < bitmap.GetHeight(); ++y) encoder.EncodeRow(bitmap.Row(y));
  encoder.Finish();
}

// Codes as digits, and two rows of eight pixels as '.' for white and '#' for black.
std::string DecodeText(FaxCoding coding, std::string_view digits) {
  BitWriter bits;
  for (const char digit : digits) {
    if (digit != ' ') bits.Write(digit == '1', 1);
  }
  bits.AlignToByte();
  const TKvBitmap rows = Decode(bits.TakeBytes(), {8, 2}, coding, kHighBitFirst);
  std::string text;
  for (int i = 0; i < 16; ++i) text += GetRowBit(rows.GetScanline(i / 8), i % 8) ? '.' : '#';
  return text.insert(8, " ");
}

TEST(Fax, AgreesWithLibtiff) {
  const struct {
    const char* name;
    FaxCoding coding;
    FillOrder order;
    bool sameBytes;
  } cases[] = {
      {"strips/g3", kGroup3, kHighBitFirst, true},
      {"strips/g3-fill", kGroup3, kHighBitFirst, false},
      {"strips/g3-2d", kGroup3TwoDimensional, kHighBitFirst, false},
      {"strips/g3-2d-fill-reversed", kGroup3TwoDimensional, kLowBitFirst, false},
      {"strips/g4", kGroup4, kHighBitFirst, true},
      {"strips/g4-reversed", kGroup4, kLowBitFirst, true},
  };
  const TKvBitmap page = Page();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Bytes strip = ReadFileBytes(FixturePath(test.name));
    EXPECT_TRUE(SameColors(Decode(strip, page.GetSize(), test.coding, test.order), page));
    if (!test.sameBytes) continue;
    TMemoryStream ours;
    Encode(ours, page, test.coding, test.order);
    EXPECT_TRUE(ours.Release() == strip);
  }
}

// Pages from Ghostscript's TIFF devices and its own fax filter, every coding that TIFF takes, and
// from other coders: mgetty's closes rows with empty runs, and efix cuts wide rows short.
TEST(Fax, ReadsPagesOfOtherCodersAsLibtiffDoes) {
  const struct {
    const char* name;
    const char* libtiffReading;
  } cases[] = {
      {"g4", "g4"},
      {"g4-reversed", "g4-reversed"},
      {"g3", "g3"},
      {"g3-reversed", "g3-reversed"},
      {"g3-2d", "g3-2d"},
      {"huffman", "huffman"},
      {"filter-g4", "g4"},
      {"filter-g4-bare", "g4"},
      {"filter-g3", "g4"},
      {"filter-g3-aligned", "g4"},
      {"filter-g3-2d", "g4"},
      {"filter-g3-2d-aligned", "g4"},
      {"filter-huffman", "g4"},
      {"pbm2g3-8x2", "pbm2g3-8x2"},
      {"pbm2g3", "pbm2g3"},
      {"pbm2g3-aligned", "pbm2g3-aligned"},
      {"pbm2g3-reversed", "pbm2g3-reversed"},
      {"pbm2g3-aligned-reversed", "pbm2g3-aligned-reversed"},
      {"pbm2g3-padded", "pbm2g3-padded"},
      {"efix-wide", "efix-wide"},
  };
  for (const auto& [name, libtiffReading] : cases) {
    SCOPED_TRACE(name);
    const Decoded decoded(tiff::Read, FixturePath(std::string("fax/") + name + ".tif"));
    ASSERT_FALSE(decoded.aborted);
    const TKvBitmap expected =
        ReadNetpbm(FixturePath(std::string("fax/") + libtiffReading + ".pgm"));
    EXPECT_TRUE(SameColors(decoded.bitmap, expected));
  }
}

// Tiles wider than the image hold little more data than the image's own columns.
TEST(Fax, ReadsGroup4TilesOfAnyWidth) {
  const TKvBitmap page = ReadNetpbm(FixturePath("fax/tiled-g4.pgm")).ConvertedCopy(kv1g);
  constexpr int kMostWidth = 600;
  for (int width = 1; width <= kMostWidth; ++width) {
    SCOPED_TRACE(width);
    const Decoded decoded(tiff::Read,
                          FixturePath("fax/tiled-g4/" + std::to_string(width) + ".tif"));
    ASSERT_FALSE(decoded.aborted);
    TKvBitmap expected({width, decoded.bitmap.GetHeight()}, kv1g, kvMemory);
    page.CopyRectTo(expected, 0, 0, 0, 0, width, expected.GetHeight());
    ASSERT_TRUE(SameColors(decoded.bitmap, expected));
  }
}

TEST(Fax, TheOtherCodingsComeBack) {
  const TKvBitmap page = Page();
  for (const FaxCoding coding : {kModifiedHuffman, kGroup3TwoDimensional}) {
    TMemoryStream stream;
    Encode(stream, page, coding, kLowBitFirst);
    EXPECT_TRUE(SameColors(Decode(stream.Memory(), page.GetSize(), coding, kLowBitFirst), page));
    FullDiskStream full(stream.Size() - 1);
    EXPECT_THROW(Encode(full, page, coding, kLowBitFirst), EWriteError);
  }
}

TEST(Fax, TakesOddAndDamagedRows) {
  // Rows that start on a byte, and rows without end-of-line codes.
  EXPECT_EQ(DecodeText(kModifiedHuffman, "0111 0010  00110101 000101 00"), "..###### ########");
  EXPECT_EQ(DecodeText(kGroup3, "10011  0111 0010"), "........ ..######");
  // An early end-of-line code leaves the rest of a one-dimensional row white, and keeps the
  // colour in a two-dimensional one, as libtiff has it; the end of the data leaves white.
  EXPECT_EQ(DecodeText(kGroup3, "0111 000000000001 1000 11"), "........ ...##...");
  EXPECT_EQ(DecodeText(kGroup4, "001 0111 10 000010 000000000001"), "..###.## ........");
  // Empty runs before an end-of-line code close their row, after fill too, whatever colour it
  // ends in, as libtiff has it; else they open the next.
  EXPECT_EQ(DecodeText(kGroup3, "000000000001 00110101 000101 00110101 000000000001 0111 0010"),
            "######## ..######");
  EXPECT_EQ(
      DecodeText(kGroup3,
                 "000000000001 00110101 000101 00110101 0000110111 0000000000000001 0111 0010"),
      "######## ..######");
  EXPECT_EQ(DecodeText(kGroup3, "000000000001 10011 0000110111 000000000001 0111 0010"),
            "........ ..######");
  EXPECT_EQ(DecodeText(kGroup3, "00110101 000101  00110101 11 1110"), "######## ##......");
  EXPECT_EQ(DecodeText(kGroup3, "0111 11 0111"), "..##.... ........");
  EXPECT_EQ(DecodeText(kGroup4, "001 0111 11 1  1"), "..##.... ........");
  // Runs beyond the width, and a change left of the last one.
  EXPECT_EQ(DecodeText(kGroup4, "001 0111 0000001111 11  1 1"), "..###### ..######");
  EXPECT_EQ(DecodeText(kGroup4, "001 1111 010  1 0000010 1"), ".......# ........");
  // Empty runs are changes that the next row refers to: here a pass over two at the start.
  EXPECT_EQ(DecodeText(kGroup4, "001 00110101 0000110111 1  0001 001 0111 10 1"),
            "........ ..###...");
  // Uncompressed mode, left with one white pixel and black to follow.
  EXPECT_EQ(DecodeText(kGroup4, "0000001111 1 01 00000001 1 1  1 1 1 1 1 1"), "#.#.#### #.#.####");
}

TEST(Fax, SaysWhenTheDataEndsInsideARow) {
  const struct {
    FaxCoding coding;
    int width;
    Bytes strip;
    bool cutShort[2];  // after each of two rows
  } cases[] = {
      // White 4, black 6; then white 1, black 3, and the data ends on a byte inside the row.
      {kModifiedHuffman, 10, {0xB2, 0x1E}, {false, true}},
      // Rows of V0 end at their last bit; a horizontal code of white 2 misses its black run.
      {kGroup4, 8, {0xC0}, {false, false}},
      {kGroup4, 8, {0x97}, {false, true}},
      // A make-up code of 64 that waits for its terminating code.
      {kGroup3, 64, {0xD8}, {true, true}},
      // The data ends right after such a code, on a byte: after fill, an end-of-line code and a row
      // of white 64 and 0; and as the first run of a horizontal code.
      {kGroup3, 64, {0x00, 0x07, 0x66, 0xBB}, {false, true}},
      {kGroup4, 64, {0x3B}, {true, true}},
      // An end-of-line code and the tag of a two-dimensional row, whose one VL1 ends the data.
      {kGroup3TwoDimensional, 8, {0x00, 0x12}, {true, true}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(test.coding) << ", " << test.width);
    FaxDecoder decoder(test.strip, test.width, test.coding);
    Bytes row(CeilDiv(test.width, 8));
    for (const bool cutShort : test.cutShort) {
      decoder.DecodeRow(row);
      EXPECT_EQ(decoder.RanOut(), cutShort);
    }
  }
}

}  // namespace
}  // namespace kovra
