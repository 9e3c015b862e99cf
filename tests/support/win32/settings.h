// Registry settings and folders that a test makes for itself.
#pragma once

#include <filesystem>

#include "platform/win32/api.h"

namespace kovra {

// A key that is deleted, with all below it, when the test ends.
class TestKey {
 public:
  TestKey(HKEY root, WideString path) : root_(root), path_(std::move(path)) {}
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;
  ~TestKey() { RegDeleteTreeW(root_, ToNative(path_)); }

  // An empty subkey stands for the key itself.
  void Set(const WideString& subkey, const wchar_t* name, const WideString& value) const;

 private:
  HKEY root_;
  WideString path_;
};

// A new folder, named after the running test.
std::filesystem::path TestFolder();

}  // namespace kovra
