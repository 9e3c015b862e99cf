/*
 * Writes codes of mixed lengths, reads them back and checks how the reader behaves at the end of
 * its data.
 */
#include "model/bit_stream.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(BitStream, CodesOfEveryLengthComeBack) {
  const auto code = [](int length) {
    // The 64-bit constant keeps the shift by 32 for length 0 defined.
    return static_cast<uint32_t>(0xB5AD4ECEull >> (32 - length));
  };
  BitWriter writer;
  for (int length = 0; length <= 32; ++length) writer.Write(code(length), length);
  const ByteSpan bytes = writer.TakeBytes();
  // The lengths 0 to 32 add up to 528 bits, which is 66 full bytes.
  ASSERT_EQ(bytes.size(), 66u);
  EXPECT_EQ(bytes[0], 0b1'10'101'10);

  BitReader reader(bytes);
  for (int length = 0; length <= 32; ++length) EXPECT_EQ(reader.Read(length), code(length));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.RanOut());
}

TEST(BitStream, ZerosFollowTheData) {
  const Bytes bytes = {0x12, 0xFF};
  BitReader reader(bytes);
  reader.Skip(3);
  reader.AlignToByte();
  EXPECT_EQ(reader.Peek(16), 0xFF00u);
  EXPECT_FALSE(reader.AtEnd());
  reader.SeekTo(13);
  // Three set bits are left from bit 13, and a zero fills the fourth.
  EXPECT_EQ(reader.Read(4), 0b1110u);
  EXPECT_TRUE(reader.RanOut());
}

}  // namespace
}  // namespace kovra
