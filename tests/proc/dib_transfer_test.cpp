/*
 * Checks the packed bitmaps made from a TKvBitmap, either by copying or by moving, which empties
 * the source. Expected blocks are put together byte by byte from Header, a colour table where the
 * format has one, the rows from the bottom up and 4 spare bytes. Both ways must give the same
 * bytes and log the same steps.
 */
#include "proc/dib_transfer.h"

#include "model/byte_writer.h"
#include "model/settings.h"
#include "proc/fill.h"
#include "support/files.h"
#include "support/images.h"
#include "support/paths.h"

namespace kovra {
namespace {

Bytes BytesIn(const GlobalBlock& block) { return {block.Data().begin(), block.Data().end()}; }

// The resolution is stored in pixels per metre: 300 per inch is 11811 and 200 per inch is 7874.
// The zeros stand for the fields that the transfer leaves unset.
ByteWriter Header(Size size, int bitCount) {
  ByteWriter header;
  header.U32(40).U32(size.width).U32(size.height).U16(1).U16(bitCount).Zeros(8);
  return header.U32(11811).U32(7874).Zeros(8);
}

Bytes Packed(const TKvBitmap& bitmap, Rect area = {}) {
  return BytesIn(_CopyBitmaptoDIBEx(bitmap, area, 300, 200));
}

TEST(DibTransfer, PacksTheBottomRowFirstWithZeroPadding) {
  TKvBitmap picture({3, 2}, kv24RGB);
  // Flips the padding bytes along with the pixels, so the zeros expected after each row must come
  // from the transfer.
  InvertBitmapWords(picture);
  picture.SetPixel24(1, 1, {1, 2, 3});
  const Bytes bottom = {255, 255, 255, 1, 2, 3, 255, 255, 255, 0, 0, 0};
  EXPECT_EQ(Packed(picture),
            Header({3, 2}, 24).Append(bottom).Append(Bytes(9, 255)).Zeros(3 + 4).Release());
  // A bottom of 0 reaches to the last row, so this area is the single pixel at (1, 1).
  EXPECT_EQ(Packed(picture, {1, 1, 2, 0}), Header({1, 1}, 24).U32(0x030201).Zeros(4).Release());
  EXPECT_EQ(Packed(TKvBitmap()), Header({0, 0}, 0).Zeros(4).Release());
}

// Hosts take the sizes of block and rows from 32-bit fields, which would wrap.
TEST(DibTransfer, GivesNoBlockTooLargeForItsHeader) {
  const TKvBitmap picture({1, 1}, kv24RGB);
  // Rows of 300,000 bytes times 15,000 make 4.5 billion, above the 32-bit limit. In the next case
  // 2^17 bytes times 2^15 rows make exactly 2^32, which would wrap to 0.
  EXPECT_FALSE(_CopyBitmaptoDIBEx(picture, {0, 0, 100'000, 15'000}, 96, 96));
  EXPECT_FALSE(_CopyBitmaptoDIBEx(TKvBitmap({1, 1}, kv1g), {0, 0, 1 << 20, 1 << 15}, 96, 96));
}

TEST(DibTransfer, ShiftsBitsToTheStartOfTheRowAndWritesTheColourTables) {
  TKvBitmap bits({10, 1}, kv1g);
  // Bits 1 to 3 hold 101 and must move to the front of the byte, while the ones after them must
  // not leak into the result.
  bits.Row(0)[0] = 0b01011111;
  EXPECT_EQ(Packed(bits, {1, 0, 4, 0}),
            Header({3, 1}, 1).U32(0).U32(0xFFFFFFFF).U32(0b10100000).Zeros(4).Release());

  TKvBitmap paletted({1, 1}, kv8p);
  paletted.SetPaletteColor(255, {1, 2, 3});
  EXPECT_EQ(Load<uint32_t>(&Packed(paletted).at(40 + 255 * 4)), 0x030201u);
  EXPECT_EQ(Load<uint32_t>(&Packed(TKvBitmap({1, 1}, kv8g)).at(40 + 7 * 4)), 0x070707u);
}

TEST(DibTransfer, MovingGivesTheBytesOfCopyingEvenFromDirtyPadding) {
  for (const TKvLocation location : kAllLocations) {
    for (const TKvPixelFormat format : kAllPixelFormats) {
      if (!BitmapIn(location).CanHold(format)) continue;
      SCOPED_TRACE(testing::PrintToString(format));
      TKvBitmap picture = TestPicture({13, 3}, format, location);
      // Floats are left alone, because flipping the bits of 0.0 gives a NaN.
      if (format != kv32f) InvertBitmapWords(picture);
      // The copy has to come first, since moving leaves the picture empty.
      const Bytes copied = Packed(picture);
      EXPECT_EQ(BytesIn(MoveBitmapToDIB(picture, 300, 200)), copied);
      EXPECT_TRUE(picture.IsEmpty());
    }
  }
}

TEST(DibTransfer, APlatformBitmapHandsOverItsOwnRows) {
  TKvBitmap picture = TestPicture({13, 3}, kv24RGB, kvTBitmap);
  const uint8_t* bottomRow = picture.GetScanline(2);
  const GlobalBlock block = MoveBitmapToDIB(picture, 300, 300);
  // There is no colour table at 24 bits, so the rows start right after the header. The same
  // address shows that they were not copied.
  EXPECT_EQ(&block.Data()[40], bottomRow);
}

TEST(DibTransfer, LogsTheSameStepsEitherWay) {
  for (const bool move : {false, true}) {
    TKvBitmap picture = TestPicture({3, 2}, kv32RGB, kvTBitmap);
    // Empties the log, so that the second pass cannot find the lines of the first.
    WriteFileBytes(ScratchPath("dib.log"), {});
    DebugLogFileName = ScratchPath("dib.log").string();
    move ? MoveBitmapToDIB(picture, 1, 1) : _CopyBitmaptoDIBEx(picture, {}, 1, 1);
    DebugLogFileName.clear();

    const std::string log(AsText(ReadFileBytes(ScratchPath("dib.log"))));
    size_t at = 0;
    // The picture is converted from 32 to 24 bits first, hence the second \"begin\". The block
    // then takes 40 + 2 * 12 + 4 = 68 bytes. Each search starts at the previous match, which also
    // checks the order.
    for (const std::string step :
         {"begin", "not supported pixel format, converting to 24bit and recurse", "begin",
          "allocate 68 bytes", "kv24RGB"}) {
      at = log.find("_CopyBitmaptoDIBEx: " + step, at);
      ASSERT_NE(at, log.npos) << step;
    }
  }
}

}  // namespace
}  // namespace kovra
