/*
 * Splits a mode number into access and sharing rights for WideCreateFile, and creates the missing
 * levels of a directory path from the top down.
 */
#include "platform/file.h"

#include "platform/exceptions.h"

namespace kovra {

FileHandle WideFileCreate(WideStringView name) {
  return WideCreateFile(name, kReadAndWrite, {}, FileDisposition::kCreateAlways);
}

FileHandle WideFileOpen(WideStringView name, int mode) {
  const int access = mode & 0x03;
  const int sharing = mode & 0xF0;
  if (access > fmOpenReadWrite || sharing > fmShareDenyNone) return {};
  // Mode 0x20 reads and lets others read but not write; a sharing value of 0 shares nothing, like
  // fmShareExclusive.
  return WideCreateFile(name, {.read = access != fmOpenWrite, .write = access != fmOpenRead},
                        {.read = sharing == fmShareDenyWrite || sharing == fmShareDenyNone,
                         .write = sharing == fmShareDenyRead || sharing == fmShareDenyNone},
                        FileDisposition::kOpenExisting);
}

void CreateDirectoryPath(std::string_view path) {
  if (path.empty()) throw EInOutError("Cannot Create Directory");
  if (path.ends_with('\\') || path.ends_with('/')) path.remove_suffix(1);

  constexpr size_t kDriveLength = 2;
  if (path.size() <= kDriveLength || PathIsDirectory(path)) return;
  const size_t separator = path.find_last_of("\\/");
  // The separator is kept because the parent of "/data" is then "/", which ends the recursion,
  // whereas an empty string would raise.
  if (separator != std::string_view::npos) CreateDirectoryPath(path.substr(0, separator + 1));
  CreateDir(path);
}

}  // namespace kovra
