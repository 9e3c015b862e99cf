/*
 * Runs an export, takes ownership of the block it hands out, and checks that block's bitmap field
 * by field while turning it back into an image. HostRead goes through DibFrom, and DibFrom through
 * BlockFrom, so the check on the handle applies to all three. Mismatches are recorded as test
 * failures, and parsing goes on after them.
 */
#include "support/host.h"

#include <gtest/gtest.h>

#include "kovra.h"
#include "model/byte_reader.h"
#include "support/files.h"

namespace kovra {
namespace {

bool AllZero(ConstByteSpan bytes) {
  return std::ranges::all_of(bytes, [](uint8_t byte) { return byte == 0; });
}

Dib TakeApart(ConstByteSpan block) {
  ByteReader reader(block);
  Dib dib;
  EXPECT_EQ(reader.U32(), 40u);
  const Size size{reader.I32(), reader.I32()};
  EXPECT_EQ(reader.U16(), 1) << "planes";
  dib.bitCount = reader.U16();
  EXPECT_EQ(reader.U32(), 0u) << "compression";
  const int64_t rowLen = CalcRowLen(size.width, dib.bitCount);
  EXPECT_EQ(reader.U32(), rowLen * size.height);
  dib.pixelsPerMetre = {reader.I32(), reader.I32()};
  EXPECT_TRUE(AllZero(reader.Take(8))) << "colour counts";

  dib.image.AllocateFresh(size, dib.bitCount == 1 ? kv1g : dib.bitCount == 8 ? kv8p : kv24RGB);
  if (dib.bitCount == 1) {
    EXPECT_EQ(reader.U64(), 0xFFFFFFFF'00000000) << "black, then white";
  }
  for (int i = 0; i < dib.image.GetPaletteLen(); ++i) {
    dib.image.SetPaletteColor(i, SpanOf<Rgb32Pixel>(reader.Take(4))[0].color);
  }
  // Rows are stored bottom-up, so the block's first row lands in the image's last. The padding is
  // read into the image's row as well, which is why it can be checked there.
  for (int y = size.height - 1; y >= 0; --y) {
    reader.Read(dib.image.Row(y));
    EXPECT_TRUE(AllZero(dib.image.Row(y).subspan(dib.image.UsedRowLen()))) << "padding of " << y;
  }
  EXPECT_EQ(reader.U32(), 0u) << "spare bytes";
  EXPECT_TRUE(reader.AtEnd());
  return dib;
}

}  // namespace

GlobalBlock FileBlock(const std::filesystem::path& path) {
  return GlobalBlock::CopyOf(ReadFileBytes(path));
}

GlobalBlock BlockFrom(const std::function<int(GlobalHandle*)>& call) {
  // The address of a local cannot be a block that the export made, so finding it still in the
  // handle shows that nothing was handed out.
  int sentinel = 0;
  GlobalHandle handle = &sentinel;
  const int result = call(&handle);
  EXPECT_EQ(result, handle == &sentinel ? KOVRA_FAILED : KOVRA_OK);
  return handle == &sentinel ? GlobalBlock() : GlobalBlock::Adopt(handle);
}

std::optional<Dib> DibFrom(const std::function<int(GlobalHandle*)>& call) {
  const GlobalBlock block = BlockFrom(call);
  if (!block) return std::nullopt;
  return TakeApart(block.Data());
}

TKvBitmap HostRead(const std::filesystem::path& path) {
  std::optional<Dib> dib =
      DibFrom([&](GlobalHandle* out) { return kovra4Read(path.string().c_str(), out); });
  return dib ? std::move(dib->image) : TKvBitmap();
}

}  // namespace kovra
