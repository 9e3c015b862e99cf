#include "host/win32/sibling_library.h"

#include <mutex>

#include "host/path_functions.h"
#include "host/win32/process.h"

namespace kovra {
namespace {

using Module = Owned<HMODULE, FreeLibrary>;

constexpr char16_t kLibraryName[] = u"lmopen.dll";

struct Library {
  Module module;
  int(WINAPI* fileOpen)(char16_t* name, char16_t* output, int32_t* flags) = nullptr;
  int(WINAPI* fileOpenDialog)(TLmOpenParams* params) = nullptr;
};

struct Sibling {
  std::mutex mutex;
  Library library;
};

// Never destroyed, so that no static destructor frees the library under the loader's lock: the
// entry point frees it when this library is freed, and the system when the process ends.
Sibling& TheSibling() {
  static Sibling* const sibling = new Sibling;
  return *sibling;
}

bool IsAbsolute(WideStringView path) {
  return path.starts_with(u"\\\\") || (path.size() > 2 && path.substr(1, 2) == u":\\");
}

// The system's own order with this library's folder added, and without anything that depends on the
// current folder: a file dialog leaves that among the user's pictures.
std::vector<WideString> SearchFolders() {
  std::vector<WideString> folders = {
      FolderOfModule(nullptr), FolderOfModule(ThisModule()),
      QueryText([](wchar_t* text, DWORD room) { return GetDllDirectoryW(room, text); }),
      QueryText(GetSystemDirectoryW), QueryText(GetWindowsDirectoryW)};
  const WideString path = QueryText(
      [](wchar_t* text, DWORD room) { return GetEnvironmentVariableW(L"PATH", text, room); });
  for (WideStringView rest = path; !rest.empty();) folders.emplace_back(TakeItem(rest, u';'));
  std::erase_if(folders, [](const WideString& folder) { return !IsAbsolute(folder); });
  return folders;
}

Module FindLibrary() {
  HMODULE module = nullptr;
  // The host may have loaded it already, from a place that only it knows.
  if (GetModuleHandleExW(0, ToNative(kLibraryName), &module)) return Module(module);

  for (const WideString& folder : SearchFolders()) {
    const WideString file = TCvFile::IncludeTrailingPathDelimiter(folder) + kLibraryName;
    module = LoadLibraryExW(ToNative(file), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module != nullptr) break;
  }
  return Module(module);
}

}  // namespace

bool LoadLmOpenLibrary() {
  const std::lock_guard lock(TheSibling().mutex);
  if (TheSibling().library.module) return true;

  Library found{FindLibrary()};
  const HMODULE module = found.module.get();
  const bool usable = module != nullptr && Bind(module, "LumoFileOpen", found.fileOpen) &&
                      Bind(module, "LumoFileOpenDialog", found.fileOpenDialog);
  if (usable) TheSibling().library = std::move(found);
  return usable;
}

void UnloadLmOpenLibrary() {
  const std::lock_guard lock(TheSibling().mutex);
  TheSibling().library = {};
}

bool IsLmOpenLibraryLoaded() {
  const std::lock_guard lock(TheSibling().mutex);
  return TheSibling().library.module != nullptr;
}

// NOLINTBEGIN(clang-analyzer-core.CallAndMessage): callers have loaded the library.
int LumoFileOpenDialog(TLmOpenParams& params) {
  return TheSibling().library.fileOpenDialog(&params);
}

int LumoFileOpen(PathText& name, PathText& output, int32_t* flags) {
  return TheSibling().library.fileOpen(name.chars.data(), output.chars.data(), flags);
}
// NOLINTEND(clang-analyzer-core.CallAndMessage)

}  // namespace kovra
