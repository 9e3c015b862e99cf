/*
 * Exercises the platform layer: streams, folders, text and date conversion, memory blocks and the
 * platform bitmap. One routine, Exercise, drives a memory stream and a file through the same
 * calls, so both must give the same bytes and the same errors. The file tests work on scratch
 * paths and also check what is left on disk after a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/date_time.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/memory.h"
#include "platform/platform_bitmap.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

// Overwrites, appends beyond the end, cuts, and reads what is left.
Bytes Exercise(TStream& stream) {
  stream.WriteText("abcd");
  stream.Seek(-1, soCurrent);
  stream.WriteText("XY");
  // Position 6 in a stream of 5 bytes, so the skipped byte 5 must read back as zero. The stream is
  // then \"abcXY\", a zero and \"Z!\", and the cut to 7 drops the last character.
  stream.Seek(1, soEnd);
  stream.WriteText("Z!");
  stream.SetSize(7);
  EXPECT_THROW(stream.Seek(-1, soBeginning), EReadError);

  stream.SetPosition(2);
  Bytes rest(20);
  rest.resize(stream.Read(rest));
  // Read may deliver less than asked, here 5 of 20 bytes, while ReadBuffer throws unless it can
  // fill its whole span.
  EXPECT_THROW(stream.ReadBuffer(ByteSpan(rest).first(1)), EReadError);
  return rest;
}

TEST(Streams, MemoryAndFilesBehaveAlike) {
  TMemoryStream memory;
  TKvWideFileStream file(WideName(ScratchPath(u"stream \u00E9\u4E16.bin")), fmCreate);
  EXPECT_THAT(Exercise(memory), ElementsAre('c', 'X', 'Y', 0, 'Z'));
  EXPECT_THAT(Exercise(file), ElementsAre('c', 'X', 'Y', 0, 'Z'));
}

TEST(Streams, AFileThatCannotBeOpenedIsNamed) {
  const WideString name = WideName(ScratchPath("nowhere") / "missing.bin");
  EXPECT_THAT([&] { TKvWideFileStream file(name); },
              ThrowsMessage<EFOpenError>(
                  AllOf(StartsWith("Cannot open file \""), HasSubstr("missing.bin\". "))));
  EXPECT_THROW(TKvWideFileStream(name, fmCreate), EFCreateError);
}

TEST(Streams, ATemporaryFileIsExclusiveAndGoesWithItsStream) {
  const std::string name = MakeTempFileName("IMG", ScratchPath("folder").string());
  // The prefix follows the folder text with no separator between them, so a caller who wants the
  // file inside the folder must end the text with one.
  EXPECT_THAT(name, testing::ContainsRegex("folderIMG-........\\.tmp$"));
  // The stream is a temporary that dies at the end of this statement, and the file must go with
  // it.
  TKvTemporaryFileStream(name).WriteText("gone");
  EXPECT_FALSE(FileExists(Widen(name)));

  // A file that already exists must be refused and also survive the failed attempt.
  WriteFileBytes(name, AsBytes("somebody's"));
  EXPECT_THROW(TKvTemporaryFileStream{name}, EInOutError);
  EXPECT_EQ(AsText(ReadFileBytes(name)), "somebody's");
}

TEST(Folders, EveryMissingLevelIsCreated) {
  // The empty last part leaves a separator at the end of the path, which must do no harm.
  CreateDirectoryPath((ScratchPath("one") / "two" / "").string());
  EXPECT_TRUE(PathIsDirectory((ScratchPath("one") / "two").string()));
  EXPECT_THROW(CreateDirectoryPath(""), EInOutError);
}

TEST(Text, ConvertsAndFindsExtensions) {
  EXPECT_EQ(Widen(Narrow(u"Gr\u00FC\u00DFe \u20AC")), u"Gr\u00FC\u00DFe \u20AC");
  // Half of a surrogate pair is no character, so there is nothing exact to convert it to.
  EXPECT_EQ(NarrowExactly(WideString(1, 0xD800)), std::nullopt);
  EXPECT_EQ(ExtractFileExt(u"C:\\labels\\logo.v2.PNG"), ".PNG");
  EXPECT_EQ(ExtractFileExt(u"C:\\labels.old\\logo"), "");
  EXPECT_EQ(StrToIntDef(" -12", 7), -12);
  EXPECT_EQ(StrToIntDef("12x", 7), 7);
}

TEST(Dates, CountDaysFromTheEndOf1899) {
  EXPECT_EQ(EncodeDateTime({2000, 1, 1, 18}), 36526.75);
  EXPECT_EQ(EncodeDateTime({2023, 2, 29}), std::nullopt);
  const DateTimeParts leap{2024, 2, 29, 23, 59, 59};
  // The last second of a day is the one that rounding of the day fraction could push into the
  // next.
  EXPECT_EQ(DecodeDateTime(*EncodeDateTime(leap)), leap);
}

TEST(Memory, BlocksAreZeroAndImpossibleOnesFail) {
  for (const size_t size : {size_t{100}, size_t{1} << 20}) {
    void* block = TaggedAlloc(size);
    EXPECT_THAT(ConstByteSpan(static_cast<uint8_t*>(block), size).last(100), testing::Each(0));
    TaggedFree(block);
  }
  EXPECT_EQ(TaggedAlloc(SIZE_MAX), nullptr);
  EXPECT_THROW(GlobalBlock(int64_t{1} << 40), std::bad_alloc);
  EXPECT_GT(GetAvailablePhysicalMemory(), 0);
}

TEST(PlatformBitmap, GivesUpItsRowsAsAPackedBitmap) {
  TBitmap bitmap({3, 2}, pf8bit);
  uint8_t* top = bitmap.ScanLine(0).data();
  const GlobalBlock block = bitmap.ReleasePackedDib();
  // Header, 256 colours of 4 bytes, two rows of 3 bytes padded to 4, and 4 spare bytes.
  EXPECT_EQ(block.Data().size(), 40u + 1024 + 2 * 4 + 4);
  // Rows are stored bottom first, so the top one comes second. The unchanged address shows that
  // the rows were handed over and not copied.
  EXPECT_EQ(top, &block.Data()[40 + 1024 + 4]);
  EXPECT_TRUE(bitmap.Empty());
}

}  // namespace
}  // namespace kovra
