#include "model/byte_writer.h"
#include "model/dib_bitmap.h"
#include "platform/win32/api.h"
#include "proc/dib_transfer.h"
#include "proc/image_proc.h"
#include "support/images.h"

namespace kovra {
namespace {

TEST(DibDrawing, TheSystemDrawsWhatWePack) {
  for (const TKvPixelFormat format : {kv1g, kv8p, kv8g, kv24RGB}) {
    SCOPED_TRACE(testing::PrintToString(format));
    const TKvBitmap picture = TestPicture({13, 7}, format);
    const GlobalBlock block = _CopyBitmaptoDIBEx(picture, {}, 300, 300);
    TKvDibbitmap target;
    const DibDrawing drawing = CopyDIBToDibbitmap(block.Handle(), target);
    EXPECT_TRUE(drawing.drawn);
    EXPECT_EQ(drawing.bitCount, picture.GetBitCount());

    TKvDibbitmap copy;
    copy.Assign(target);
    TKvBitmap drawn;
    drawn.CopyFromTKvDibbitmap(&copy);
    EXPECT_EQ(drawn.GetPixelFormat(), format == kv1g ? kv1g : kv24RGB);
    EXPECT_TRUE(SameColors(drawn, picture));
  }
}

TEST(DibDrawing, SkipsColourMasksAndRefusesWhatIsUnknownOrCutShort) {
  const auto pixelDib = [](int compression) {
    ByteWriter dib;
    dib.U32(40).U32(1).U32(1).U16(1).U16(32).U32(compression).Zeros(20);
    return dib.U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0x030201).Release();
  };
  TKvDibbitmap target;
  Bytes dib = pixelDib(BI_BITFIELDS);
  ASSERT_TRUE(CopyDIBToDibbitmap(dib, target).drawn);
  EXPECT_EQ(Load<uint32_t>(target.GetScanline(0)), 0x030201u);

  dib.pop_back();
  EXPECT_FALSE(CopyDIBToDibbitmap(dib, target).drawn);
  EXPECT_TRUE(CopyDIBToDibbitmap(dib, target, Bytes(4)).drawn);
  EXPECT_FALSE(CopyDIBToDibbitmap(pixelDib(BI_RLE8), target).drawn);
  EXPECT_EQ(target.GetPixelFormat(), kv24RGB);
}

TEST(Clipboard, OtherProgramsFindTheRawFormatByItsName) {
  EXPECT_NE(RawClipboardFormat(), 0u);
  EXPECT_EQ(RawClipboardFormat(), RegisterClipboardFormatA("KOVRA RAW FORMAT"));
}

}  // namespace
}  // namespace kovra
