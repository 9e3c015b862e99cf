/*
 * Runs a ReplacingFileStream beside a TMemoryStream as its model: the same writes at the same
 * positions must give the same size and content. The file on disk must show the old text until
 * Commit and the new one after it, with no other file left in the folder.
 */
#include "platform/replacing_file_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/exceptions.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

TEST(ReplacingFileStream, HoldsWhatAMemoryStreamHoldsAndShowsItOnlyOnCommit) {
  const fs::path folder = ScratchPath(u"replaced \u0416");
  fs::create_directory(folder);
  const fs::path path = folder / "file";
  WriteFileBytes(path, AsBytes("old"));

  ReplacingFileStream file(WideName(path));
  TMemoryStream model;
  std::mt19937 random(1);
  for (int step = 0; step < 200; ++step) {
    // Each step fills its bytes with its own number, so a misplaced write shows. Now and then
    // 70,000 bytes arrive at once.
    const Bytes bytes(step % 50 == 7 ? 70'000 : random() % 9000, static_cast<uint8_t>(step));
    // Every ninth step overwrites from an earlier position. The first is step 8, after step 7 has
    // written, so the size is not zero here.
    const int64_t position = step % 9 == 8 ? random() % model.Size() : model.Size();
    for (TStream* stream : std::initializer_list<TStream*>{&file, &model}) {
      stream->SetPosition(position);
      stream->WriteBuffer(bytes);
    }
    ASSERT_EQ(file.Size(), model.Size());
  }
  Bytes readBack(model.Memory().size());
  file.SetPosition(0);
  file.ReadBuffer(readBack);
  EXPECT_TRUE(AsText(readBack) == AsText(model.Memory()));

  // The position was at the old end, and the next write must land at the new one, right after byte
  // 1000.
  file.SetSize(1000);
  file.WriteText("end");
  EXPECT_EQ(AsText(ReadFileBytes(path)), "old");
  file.Commit();
  EXPECT_EQ(AsText(ReadFileBytes(path)), std::string(AsText(readBack).substr(0, 1000)) + "end");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

TEST(ReplacingFileStream, RefusesWhatCannotBeAFile) {
  fs::create_directory(ScratchPath("a folder"));
  EXPECT_THROW(ReplacingFileStream(WideName(ScratchPath("a folder"))), EFCreateError);
  EXPECT_THROW(ReplacingFileStream(WideName(ScratchPath("no folder/file"))), EFCreateError);
  EXPECT_THROW(ReplacingFileStream(u""), EFCreateError);
}

}  // namespace
}  // namespace kovra
