#include "exports/win32/name_buffer.h"

#include <cstring>

#include "host/lumo_open_save.h"
#include "host/path_functions.h"
#include "host/win32/process.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

// Only what exists has a short form; anything else is returned as it is.
WideString ShortForm(const WideString& path) {
  const WideString shortened = QueryText(
      [&](wchar_t* text, DWORD room) { return GetShortPathNameW(ToNative(path), text, room); });
  return shortened.empty() ? path : shortened;
}

bool TryWrite(char* buffer, const WideString& fileName) {
  const std::optional<std::string> name = NarrowExactly(fileName);
  if (!name || name->size() > kLongestPath) return false;
  std::memcpy(buffer, name->c_str(), name->size() + 1);
  return true;
}

}  // namespace

WideString ReadNameBuffer(const char* buffer) {
  return Widen({buffer, strnlen(buffer, kLongestPath)});
}

void WriteNameBuffer(char* buffer, const WideString& fileName) {
  if (TryWrite(buffer, fileName)) return;

  // Shortening only the folder keeps the whole extension, and suits a file that is yet to be made.
  const WideString folder = TCvFile::DirectoryOf(fileName);
  if (TryWrite(buffer, ShortForm(folder) + fileName.substr(folder.size()))) return;
  if (!TryWrite(buffer, ShortForm(fileName))) throw EInOutError("The host cannot take the name");
}

}  // namespace kovra
