/*
 * Draws packed DIBs into a TKvDibbitmap through the system and compares the result with the source
 * picture. A picture is packed by _CopyBitmaptoDIBEx, drawn by CopyDIBToDibbitmap and read back by
 * Drawn; TopDown rearranges the same block so that both row orders take this path. Handmade
 * one-pixel DIBs cover colour masks, short data and a refused compression.
 */
#include "model/byte_writer.h"
#include "model/dib_bitmap.h"
#include "platform/win32/api.h"
#include "proc/dib_transfer.h"
#include "proc/image_proc.h"
#include "support/images.h"

namespace kovra {
namespace {

// The same bitmap with its rows from the top down, under a negative height.
Bytes TopDown(ConstByteSpan dib, Size size, int bitCount) {
  const auto rowsOffset = static_cast<size_t>(PackedDibRowsOffset(bitCount));
  const auto rowLen = static_cast<size_t>(CalcRowLen(size.width, bitCount));
  ByteWriter turned;
  turned.Append(dib.first(rowsOffset));
  // The height is the header's third field, at byte 8; its sign must change together with the row
  // order below.
  turned.PatchU32(8, -size.height);
  for (int y = size.height - 1; y >= 0; --y) {
    turned.Append(dib.subspan(rowsOffset + y * rowLen, rowLen));
  }
  return turned.Release();
}

TKvBitmap Drawn(const TKvDibbitmap& target) {
  TKvDibbitmap copy;
  copy.Assign(target);
  TKvBitmap drawn;
  drawn.CopyFromTKvDibbitmap(&copy);
  return drawn;
}

// Both ways of storing the rows, bottom-up and from the top down.
TEST(DibDrawing, TheSystemDrawsWhatWePack) {
  for (const TKvPixelFormat format : {kv1g, kv8p, kv8g, kv24RGB}) {
    SCOPED_TRACE(testing::PrintToString(format));
    // A width of 13 leaves padding at the end of each row in every depth used: 24-bit rows hold 39
    // bytes and take 40.
    const TKvBitmap picture = TestPicture({13, 7}, format);
    const GlobalBlock block = _CopyBitmaptoDIBEx(picture, {}, 300, 300);
    TKvDibbitmap target;
    const DibDrawing drawing = CopyDIBToDibbitmap(block.Handle(), target);
    EXPECT_TRUE(drawing.drawn);
    EXPECT_EQ(drawing.bitCount, picture.GetBitCount());
    const TKvBitmap drawn = Drawn(target);
    EXPECT_EQ(drawn.GetPixelFormat(), format == kv1g ? kv1g : kv24RGB);
    EXPECT_TRUE(SameColors(drawn, picture));

    TKvDibbitmap turned;
    const Bytes topDown = TopDown(block.Data(), picture.GetSize(), picture.GetBitCount());
    EXPECT_TRUE(CopyDIBToDibbitmap(topDown, turned).drawn);
    EXPECT_TRUE(SameColors(Drawn(turned), picture));
  }
}

TEST(DibDrawing, SkipsColourMasksAndRefusesWhatIsUnknownOrCutShort) {
  const auto pixelDib = [](int compression) {
    // The header is 40 bytes, the three masks 12 and the pixel 4, so a reader that does not skip
    // the masks would draw 0xFF0000.
    ByteWriter dib;
    dib.U32(40).U32(1).U32(1).U16(1).U16(32).U32(compression).Zeros(20);
    return dib.U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0x030201).Release();
  };
  TKvDibbitmap target;
  Bytes dib = pixelDib(BI_BITFIELDS);
  ASSERT_TRUE(CopyDIBToDibbitmap(dib, target).drawn);
  EXPECT_EQ(Load<uint32_t>(target.GetScanline(0)), 0x030201u);

  ByteWriter topDown;
  topDown.Append(dib).U32(0x060504).PatchU32(8, -2);
  ASSERT_TRUE(CopyDIBToDibbitmap(topDown.Data(), target).drawn);
  EXPECT_EQ(Load<uint32_t>(target.GetScanline(0)) & 0xFFFFFF, 0x030201u);
  EXPECT_EQ(Load<uint32_t>(target.GetScanline(1)) & 0xFFFFFF, 0x060504u);

  dib.pop_back();
  // At 55 of 56 bytes the pixel is incomplete. The next call succeeds with the same block because
  // its pixel comes from the separate four bytes.
  EXPECT_FALSE(CopyDIBToDibbitmap(dib, target).drawn);
  EXPECT_TRUE(CopyDIBToDibbitmap(dib, target, Bytes(4)).drawn);
  EXPECT_FALSE(CopyDIBToDibbitmap(pixelDib(BI_RLE8), target).drawn);
  EXPECT_EQ(target.GetPixelFormat(), kv24RGB);
}

TEST(Clipboard, OtherProgramsFindTheRawFormatByItsName) {
  // Registering fails with 0, so without this check two failures would compare equal below.
  EXPECT_NE(RawClipboardFormat(), 0u);
  EXPECT_EQ(RawClipboardFormat(), RegisterClipboardFormatA("KOVRA RAW FORMAT"));
}

}  // namespace
}  // namespace kovra
