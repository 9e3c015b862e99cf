#include <gtest/gtest.h>
#include <windows.h>

#include "support/paths.h"

namespace kovra {
namespace {

TEST(Dll, LoadsOnItsOwnAndUnloads) {
  // A copy under another name, since this program may already hold the DLL through its imports.
  const std::filesystem::path path = ScratchPath("Alone.dll");
  std::filesystem::copy_file(BinaryPath("Kovra.dll"), path);

  const HMODULE dll = LoadLibraryW(path.c_str());
  ASSERT_NE(dll, nullptr) << "error " << GetLastError();
  EXPECT_TRUE(FreeLibrary(dll));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

}  // namespace
}  // namespace kovra
