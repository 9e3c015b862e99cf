/*
 * Opens registry keys and reads texts from them; a failure at either step ends as a null key or an
 * empty text, not as an error.
 */
#include "host/win32/registry.h"

namespace kovra {

RegistryKey RegistryKey::OfMachine(const WideString& path) {
  HKEY key = nullptr;
  const bool opened = !path.empty() && RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToNative(path), 0,
                                                     KEY_READ, &key) == ERROR_SUCCESS;
  return RegistryKey(opened ? key : nullptr);
}

RegistryKey RegistryKey::OfUser(const WideString& path) {
  HKEY key = nullptr;
  const bool opened =
      !path.empty() && RegCreateKeyExW(HKEY_CURRENT_USER, ToNative(path), 0, nullptr, 0, KEY_READ,
                                       nullptr, &key, nullptr) == ERROR_SUCCESS;
  return RegistryKey(opened ? key : nullptr);
}

WideString RegistryKey::Read(const wchar_t* section, const wchar_t* name) const {
  // RegGetValueW accepts REG_EXPAND_SZ in such a filter only together with RRF_NOEXPAND, so
  // variables like %PATH% stay as written.
  constexpr DWORD kTexts = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  DWORD bytes = 0;
  const auto get = [&](void* buffer) {
    return RegGetValueW(key_.get(), section, name, kTexts, nullptr, buffer, &bytes) ==
           ERROR_SUCCESS;
  };
  // With a null buffer the call only stores the size in bytes, which the second call then uses as
  // its limit.
  if (!key_ || !get(nullptr)) return {};
  // "abc" with its terminator takes 8 bytes, which gives 5 characters; the text is then cut at the
  // first null.
  WideString text(bytes / sizeof(char16_t) + 1, u'\0');
  return get(text.data()) ? text.substr(0, text.find(u'\0')) : WideString();
}

}  // namespace kovra
