#include "platform/file_replacement.h"

#include "platform/win32/api.h"

namespace kovra {
namespace {

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Null for a name that does not exist. Asking for no access conflicts with nobody's sharing.
Owned<HANDLE, CloseHandle> OpenToAsk(const WideString& name) {
  const HANDLE handle =
      CreateFileW(ToNative(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return Owned<HANDLE, CloseHandle>(handle != INVALID_HANDLE_VALUE ? handle : nullptr);
}

}  // namespace

WideString FollowLinks(const WideString& name) {
  const DWORD attributes = GetFileAttributesW(ToNative(name));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return name;
  const auto file = OpenToAsk(name);
  if (!file) return name;

  const DWORD room = GetFinalPathNameByHandleW(file.get(), nullptr, 0, 0);
  WideString path(room, u'\0');
  const DWORD length = GetFinalPathNameByHandleW(file.get(), ToNativeBuffer(path), room, 0);
  return length > 0 && length < room ? path.substr(0, length) : name;
}

WideString FolderOf(const WideString& name) {
  return name.substr(0, name.find_last_of(u"\\/") + 1);
}

FileKind KindOfFile(const WideString& name) {
  const DWORD attributes = GetFileAttributesW(ToNative(name));
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::kOther;
  const auto file = OpenToAsk(name);
  return file && GetFileType(file.get()) != FILE_TYPE_DISK ? FileKind::kOther : FileKind::kOrdinary;
}

// ReplaceFile carries the access list over.
void InheritRights(const FileHandle& /*file*/, const WideString& /*predecessor*/) {}

bool PutFileInPlace(const WideString& file, const WideString& target) {
  const DWORD attributes = GetFileAttributesW(ToNative(target));
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;

  // A replacement that fails halfway has removed the target, and the move then completes it.
  const bool done =
      (exists && ReplaceFileW(ToNative(target), ToNative(file), nullptr, 0, nullptr, nullptr)) ||
      MoveFileExW(ToNative(file), ToNative(target), 0);
  if (done && exists && (attributes & kKeptAttributes) != 0)
    SetFileAttributesW(ToNative(target), (attributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
  return done;
}

void RemoveFile(const WideString& name) { DeleteFileW(ToNative(name)); }

}  // namespace kovra
