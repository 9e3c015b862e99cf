/*
 * Checks on Windows that a replaced file keeps its hidden attribute, and that a file held open by
 * a reader is refused as soon as the stream is constructed, before anything is written. Once the
 * reader is closed, the same path can be replaced.
 */
#include "platform/replacing_file_stream.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/win32/api.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

TEST(ReplacingFileStream, KeepsAttributesAndSparesAFileInUse) {
  const auto path = ScratchPath("hidden");
  WriteFileBytes(path, AsBytes("old"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  {
    const TKvWideFileStream reader(WideName(path));
    EXPECT_THROW(ReplacingFileStream{WideName(path)}, EFCreateError);
  }
  ReplacingFileStream file(WideName(path));
  file.WriteText("new");
  file.Commit();
  EXPECT_EQ(AsText(ReadFileBytes(path)), "new");
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
}

}  // namespace
}  // namespace kovra
