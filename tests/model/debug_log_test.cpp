/*
 * Checks that logging appends to an existing file and never creates one. The file name is a global
 * that WriteDebugLog reads on each call, so the test clears it before it ends.
 */
#include "model/debug_log.h"

#include <gmock/gmock.h>

#include "model/settings.h"
#include "platform/exceptions.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

TEST(DebugLog, AppendsDatedLinesToAFileThatExists) {
  const std::filesystem::path path = ScratchPath("debug.log");
  DebugLogFileName = path.string();
  EXPECT_THROW(WriteDebugLog("lost"), EInOutError);
  WriteFileBytes(path, AsBytes("before\r\n"));
  EXPECT_NO_THROW(WriteDebugLog("step"));
  DebugLogFileName.clear();
  WriteDebugLog("unheard");

  const std::string log(AsText(ReadFileBytes(path)));
  EXPECT_THAT(log, testing::StartsWith("before\r\n"));
  // The pattern ties "step" to the end of the file, which also proves that "unheard" was not
  // written after the name was cleared.
  EXPECT_THAT(log, testing::ContainsRegex("20.* .*:.* : step\r\n$"));
}

}  // namespace
}  // namespace kovra
