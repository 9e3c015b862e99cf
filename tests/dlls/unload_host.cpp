// A host in a process of its own, run by rundll32: it loads Kovra.dll from the folder that it is
// given, has it load the sibling library there, and writes to "freed.txt" in that folder each time
// Kovra.dll frees that library, up to the very end of the process.
#include <windows.h>

#include <cstring>

namespace {

wchar_t report[MAX_PATH];
HMODULE sibling = nullptr;

BOOL WINAPI CountingFree(HMODULE module) {
  if (module == sibling) {
    const HANDLE file = CreateFileW(report, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "freed\n", 6, &written, nullptr);
    CloseHandle(file);
  }
  return FreeLibrary(module);
}

// Sends the module's calls of FreeLibrary through CountingFree.
void Watch(HMODULE module) {
  auto* const base = reinterpret_cast<BYTE*>(module);
  const auto* const headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(name->Name), "FreeLibrary") != 0) continue;
      DWORD access = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &access);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(&CountingFree);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, access, &access);
    }
  }
}

// Loads the copy, and has it load the sibling library, which chooses nothing.
HMODULE LoadWithSibling(const wchar_t* copy) {
  const HMODULE kovra = LoadLibraryW(copy);
  Watch(kovra);
  using Open = int(WINAPI*)(HWND, char*, const char*, int, int, int);
  const auto open =
      reinterpret_cast<Open>(reinterpret_cast<void (*)()>(GetProcAddress(kovra, "kovra4Open")));
  char name[261] = "";
  open(nullptr, name, nullptr, 0, 0, 0);
  sibling = GetModuleHandleW(L"lmopen.dll");
  return kovra;
}

}  // namespace

// First frees the copy, then loads it again and leaves it to the end of the process.
extern "C" void CALLBACK Run(HWND, HINSTANCE, LPSTR folderText, int) {
  // The calls that are counted must find this library at the very end.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&CountingFree), &self);
  wchar_t folder[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, folderText, -1, folder, MAX_PATH);
  wchar_t copy[MAX_PATH];
  wsprintfW(report, L"%s\\freed.txt", folder);
  wsprintfW(copy, L"%s\\Copy.dll", folder);
  FreeLibrary(LoadWithSibling(copy));
  LoadWithSibling(copy);
}
