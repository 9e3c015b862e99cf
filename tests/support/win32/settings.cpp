/*
 * Writes string values at or below a test's registry key, and makes a scratch folder named after
 * the running test.
 */
#include "support/win32/settings.h"

#include <gtest/gtest.h>

#include "support/paths.h"

namespace kovra {

void TestKey::Set(const WideString& subkey, const wchar_t* name, const WideString& value) const {
  const WideString path = subkey.empty() ? path_ : path_ + u"\\" + subkey;
  // The size is in bytes and includes the terminating zero, so "ab" gives (2 + 1) * 2 = 6.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
  ASSERT_EQ(RegSetKeyValueW(root_, ToNative(path), name, REG_SZ, value.c_str(), bytes),
            ERROR_SUCCESS);
}

std::filesystem::path TestFolder() {
  const std::filesystem::path folder =
      ScratchPath(testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directory(folder);
  return folder;
}

}  // namespace kovra
