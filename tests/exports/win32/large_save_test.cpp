// Saving a page far larger than any that a label program makes, on the Windows builds alone: the
// sanitizers' build takes a minute over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "model/byte_writer.h"
#include "platform/geometry.h"
#include "platform/memory.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include "kovra.h"

namespace kovra {
namespace {

// A bilevel page as a BMP, whose stripes give the coder work.
Bytes StripedPage(Size size) {
  constexpr int kDataOffset = 14 + 40 + 8;
  constexpr int kStripe = 64;
  const int64_t stride = (size.width + 31) / 32 * 4;
  const int64_t dataSize = stride * size.height;
  ByteWriter file;
  file.Text("BM").U32(kDataOffset + dataSize).U32(0).U32(kDataOffset);
  file.U32(40).U32(size.width).U32(size.height).U16(1).U16(1).U32(0).U32(dataSize).Zeros(8);
  file.U32(2).U32(0).U32(0).U32(0xFFFFFF);
  Bytes bytes = file.Zeros(dataSize).Release();
  for (int y = 0; y < size.height; ++y) {
    const uint8_t fill = y / kStripe % 2 == 0 ? 0xFF : 0xF0;
    std::fill_n(bytes.begin() + kDataOffset + y * stride, stride, fill);
  }
  return bytes;
}

// The writer codes a band of tiles at a time, where the whole page at 32 bits a sample took 9.7 GB.
TEST(LargeSave, SavesALargePageAsJpeg2000WithinAFewTimesItsBlock) {
  constexpr Size kPage = {32'768, 32'768};
  const Bytes file = StripedPage(kPage);
  const GlobalBlock page = GlobalBlock::CopyOf(file);
  const std::filesystem::path path = ScratchPath("page.jp2");
  const auto start = std::chrono::steady_clock::now();
  const int64_t memory =
      MemoryRise([&] { EXPECT_EQ(kovra4Save(page.Handle(), path.string().c_str()), KOVRA_OK); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Under four times the block, as the table of peaks gives for a page.
  EXPECT_LT(memory, 4 * std::ssize(file));
  // The size that the code stream's header gives.
  const Bytes saved = ReadFileBytes(path);
  const size_t header = AsText(saved).find("\xFF\x51");
  ASSERT_NE(header, std::string_view::npos);
  EXPECT_EQ(Load<uint32_t>(&saved[header + 6], ByteOrder::kBig), 32'768u);
  EXPECT_EQ(Load<uint32_t>(&saved[header + 10], ByteOrder::kBig), 32'768u);
}

}  // namespace
}  // namespace kovra
