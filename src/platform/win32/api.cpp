/*
 * Loads a library by its full path in the system directory.
 */
#include "platform/win32/api.h"

#include <string>

namespace kovra {

Owned<HMODULE, FreeLibrary> LoadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // When the buffer is too small, the call returns the size it needs, and the folder is not filled
  // in.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder) + L'\\' + name;
  return Owned<HMODULE, FreeLibrary>(
      LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace kovra
