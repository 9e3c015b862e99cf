/*
 * Loads the DLL at run time, to check that it unloads fully and that its exports keep their names
 * and ordinals.
 */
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
  // Looked up by full path, so a Kovra.dll that is loaded from elsewhere does not count.
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

TEST(Dll, ExportsEachFunctionByNameAndAtItsOrdinal) {
  const HMODULE dll = LoadLibraryW(BinaryPath("Kovra.dll").c_str());
  int ordinal = 0;
  // The order matters: the first name must be ordinal 1 and the tenth ordinal 10.
  for (const char* name :
       {"kovra4PNG2Dib", "kovra4Dib2PNG", "kovra4SaveEx", "kovra4OpenMAX", "kovra4OpenClipart",
        "kovra4Save", "kovra4Open", "kovra4AdjustBrightness", "kovra4Transform", "kovra4Read"}) {
    EXPECT_NE(GetProcAddress(dll, name), nullptr) << name;
    ++ordinal;
    EXPECT_EQ(GetProcAddress(dll, name), GetProcAddress(dll, MAKEINTRESOURCEA(ordinal))) << name;
  }
  // The loop leaves ordinal at 10, so this fails if an export is added at 11.
  EXPECT_EQ(GetProcAddress(dll, MAKEINTRESOURCEA(ordinal + 1)), nullptr);
  FreeLibrary(dll);
}

}  // namespace
}  // namespace kovra
