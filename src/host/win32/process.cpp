/*
 * Asks the system for this code's own module, for the folder of a module's file and for the
 * current folder, which the keeper's constructor records for its destructor.
 */
#include "host/win32/process.h"

#include "host/path_functions.h"

namespace kovra {

HMODULE ThisModule() {
  static constexpr wchar_t kAnchor = 0;
  HMODULE module = nullptr;
  // The address of a static identifies the module that contains it. The reference count is left as
  // it was, so callers must not free the handle.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      &kAnchor, &module);
  return module;
}

WideString FolderOfModule(HMODULE module) {
  WideString path(UNICODE_STRING_MAX_CHARS, u'\0');
  path.resize(GetModuleFileNameW(module, ToNativeBuffer(path), UNICODE_STRING_MAX_CHARS));
  return TCvFile::DirectoryOf(path);
}

CurrentFolderKeeper::CurrentFolderKeeper()
    : folder_(
          QueryText([](wchar_t* text, DWORD room) { return GetCurrentDirectoryW(room, text); })) {}

}  // namespace kovra
