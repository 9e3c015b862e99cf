/*
 * Checks the low-level byte readers and writers against values worked out by hand and against each
 * other. Repeatable pseudo-random bytes go into a scratch file, and what the buffered readers
 * return from it is compared with the same bytes in memory. Other cases push streams, length
 * prefixes and declared image sizes just past their limits and expect an exception, or a failure
 * flag, in place of wrapped or partial values. Several tests read on after a refused call, so the
 * order of calls matters within them.
 */
#include "model/byte_reader.h"

#include <gmock/gmock.h>

#include <random>

#include "model/byte_writer.h"
#include "model/size_gate.h"
#include "model/streams.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::ElementsAre;

// The generator starts from its default seed, so a given size yields the same bytes on every run
// and a failure can be repeated.
Bytes Noise(size_t size) {
  std::minstd_rand random;
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() >> 8);
  return bytes;
}

// The name is fixed, so a second call replaces what the first one wrote; a test should use one
// such file at a time.
WideString FileWith(ConstByteSpan bytes) {
  WriteFileBytes(ScratchPath("bytes.bin"), bytes);
  return WideName(ScratchPath("bytes.bin"));
}

// A refused read must not move the reader. Two U16 reads take it to offset 4 of 7, so U32 lacks
// one byte, and 8 is one past the last valid seek. I16 then still finds FF FE at offset 4, which
// is -2 in big-endian order.
TEST(ByteReader, ReadsBothOrdersAndStopsAtTheEnd) {
  const Bytes bytes = {1, 2, 1, 2, 0xFF, 0xFE, 7};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.U16(), 0x0201);
  reader.SetOrder(ByteOrder::kBig);
  EXPECT_EQ(reader.U16(), 0x0102);
  EXPECT_THROW(reader.U32(), EBadData);
  EXPECT_THROW(reader.Take(-1), EBadData);
  EXPECT_THROW(reader.Skip(INT64_MAX), EBadData);
  EXPECT_THROW(reader.SeekTo(8), EBadData);
  EXPECT_EQ(reader.I16(), -2);

  // Filled with nines, so the two zeros after the last byte, 7, must have been written by
  // ReadOrZero; its result counts only the byte really read.
  Bytes rest(3, 9);
  EXPECT_EQ(reader.ReadOrZero(rest), 1u);
  EXPECT_THAT(rest, ElementsAre(7, 0, 0));
  EXPECT_EQ(reader.NextOrEnd(), ByteReader::kEnd);
}

// Runs the same calls on a reader over a file and on one over memory, and expects equal results at
// every step.
TEST(ByteReader, SeesAFileAsItSeesMemory) {
  const Bytes bytes = Noise(700'000);
  TKvWideFileStream file(FileWith(bytes));
  ByteReader memory(bytes);
  {
    ByteReader buffered(file);
    std::minstd_rand random;
    for (int step = 0; step < 400; ++step) {
      // The shift binds after the remainder, so the bound cycles from 1 to 524288. Counts
      // therefore run from zero to large blocks, and a seek to a count stays inside the 700,000
      // bytes.
      const int count = static_cast<int>(random() % (1u << step % 20));
      if (step % 7 == 0) {
        memory.SeekTo(count);
        buffered.SeekTo(count);
      } else if (step % 2 == 0) {
        ASSERT_EQ(AsText(buffered.TakeUpTo(count)), AsText(memory.TakeUpTo(count)));
      } else {
        Bytes actual(count), expected(count);
        ASSERT_EQ(buffered.ReadOrZero(actual), memory.ReadOrZero(expected));
        ASSERT_EQ(actual, expected);
      }
      ASSERT_EQ(buffered.NextOrEnd(), memory.NextOrEnd());
    }
  }
  // The inner block has ended the buffered reader by now. Only then must the file stand where the
  // reading logically stopped, whatever was read ahead.
  EXPECT_EQ(file.Position(), memory.Position());
}

TEST(BufferedReadStream, CountsFromItsOriginWhenRelative) {
  const Bytes bytes = Noise(3000);
  TKvWideFileStream file(FileWith(bytes));
  file.SetPosition(1000);
  TKvBufferedReadStream stream(file, 16, true);
  EXPECT_EQ(stream.Size(), 2000);

  // With 16 passed to the constructor, the pairs cover a read inside the first 16 bytes, one
  // across that border (12 to 21), one of 100 bytes, and one at 1996 where only 4 of the 9 bytes
  // exist. substr cuts the expected text short in the same way.
  for (const auto& [position, count] : {std::pair{0, 5}, {3, 10}, {12, 10}, {7, 100}, {1996, 9}}) {
    stream.SetPosition(position);
    EXPECT_EQ(AsText(PeekBytes(stream, count)), AsText(bytes).substr(1000 + position, count));
  }
  EXPECT_THROW(stream.WriteText("x"), EStreamError);
}

// The flag is only ever raised: the later write that succeeds leaves it set. It does not block
// writing either, since "efg" still arrives in the second stream.
TEST(SafeStreamWrite, KeepsTheFailureOfAShortWrite) {
  bool failed = false;
  FullDiskStream disk(3);
  SafeStreamWrite(disk, failed, AsBytes("abc"));
  EXPECT_FALSE(failed);
  SafeStreamWrite(disk, failed, AsBytes("d"));
  EXPECT_TRUE(failed);
  TMemoryStream roomy;
  SafeStreamWrite(roomy, failed, AsBytes("efg"));
  EXPECT_TRUE(failed);
  EXPECT_EQ(AsText(roomy.Memory()), "efg");
}

TEST(LengthPrefixedText, IsCheckedAgainstTheStream) {
  TMemoryStream stream;
  WriteLStringToStream(stream, "label");
  WriteLStringToStream(stream, "");
  // The explicit length is needed because a view made from the bare literal would end at its first
  // zero.
  EXPECT_EQ(AsText(stream.Memory().last(4)), std::string_view("\0\0\0\0", 4));
  // Two little-endian lengths, each followed by three bytes: FE FF FF FF is -2, and FF FF FF 7F is
  // 2147483647, far more than the stream has left.
  stream.WriteText("\xFE\xFF\xFF\xFFxyz\xFF\xFF\xFF\x7Fxyz");
  stream.SetPosition(0);
  EXPECT_EQ(ReadLStringFromStream(stream), "label");
  EXPECT_EQ(ReadLStringFromStream(stream), "");

  // A length below 0 reads as the empty text, and nothing after it.
  ByteReader reader(stream);
  EXPECT_EQ(ReadLStringFromStream(reader), "");
  EXPECT_EQ(reader.Text(3), "xyz");
  EXPECT_THROW(ReadLStringFromStream(reader), EBadData);
}

// The gate weighs pixels against bytes. 240,000 pixels pass even with no bytes, and 1.6e9 pixels
// pass with 30 million, but 16 million pixels from 1000 bytes do not.
TEST(SizeGate, PassesWhatTheBytesCouldHold) {
  EXPECT_NO_THROW(RequirePlausibleSize(0, {600, 400}));
  EXPECT_NO_THROW(RequirePlausibleSize(30'000'000, {40'000, 40'000}));
  EXPECT_THROW(RequirePlausibleSize(1000, {4000, 4000}), EBadData);
  EXPECT_THROW(CheckedSize(int64_t{1} << 31, 1), EBadData);

  // Plain pixels may be cut short; no file gets past the most that a coding can make.
  EXPECT_NO_THROW(RequirePlausibleSize(1'000'000, {4000, 4000}, Density::Plain(8)));
  // At 8 pixels to a byte, 2,000,000 bytes give exactly the 16,000,000 pixels declared, so the
  // limit itself passes; half the bytes do not.
  EXPECT_NO_THROW(RequirePlausibleSize(2'000'000, {4000, 4000}, Density::Most(8)));
  EXPECT_THROW(RequirePlausibleSize(1'000'000, {4000, 4000}, Density::Most(8)), EBadData);
}

TEST(SizeGate, WeighsTheLargestDeclaredSizeWithoutWrapping) {
  constexpr int kMost = std::numeric_limits<int>::max();
  // Its rows alone are some 1.4e19 bytes, past what 64 bits hold.
  EXPECT_THROW(RequireDeliverable({kMost, kMost}, kv24RGB), std::bad_alloc);
  // A signed 64-bit product would wrap to about -4.6e18 and fail this comparison with 2.3e18.
  EXPECT_GT(DeliveredBytes({kMost, kMost}, kv24RGB), int64_t{1} << 61);
}

// U32 takes both -1 and UINT32_MAX, which give the same four bytes, and throws at 2^32; PatchU32
// throws just below INT32_MIN. U16 instead keeps the low 16 bits, so 0x12345 is written as 45 23.
TEST(ByteWriter, WritesNoSizeThatWraps) {
  ByteWriter writer;
  writer.U32(-1).U32(UINT32_MAX).U16(0x12345);
  EXPECT_EQ(Bytes(writer.Data().begin(), writer.Data().end()),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x45, 0x23}));
  EXPECT_THROW(writer.U32(int64_t{1} << 32), EBadData);
  EXPECT_THROW(writer.PatchU32(0, int64_t{INT32_MIN} - 1), EBadData);
}

}  // namespace
}  // namespace kovra
