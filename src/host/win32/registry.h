// Registry keys, read like ini files: a section is a subkey, and every value is a text.
#pragma once

#include "platform/win32/api.h"

namespace kovra {

// A key that could not be opened has no values. An empty path names no key.
class RegistryKey {
 public:
  static RegistryKey OfMachine(const WideString& path);
  // Creates the key when it is missing.
  static RegistryKey OfUser(const WideString& path);

  explicit operator bool() const { return key_ != nullptr; }

  // Empty when there is no such value. An empty section stands for the key itself.
  WideString Read(const wchar_t* section, const wchar_t* name) const;

 private:
  explicit RegistryKey(HKEY key) : key_(key) {}

  Owned<HKEY, RegCloseKey> key_;
};

}  // namespace kovra
