#include "platform/file.h"

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/win32/api.h"

namespace kovra {
namespace {

// Network drives refuse very large transfers.
constexpr size_t kLargestTransfer = 16 << 20;

HANDLE HandleOf(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.Native()); }

// Calls ReadFile or WriteFile until all bytes have moved or no more will.
template <class Byte, class Call>
size_t Transfer(const FileHandle& file, int64_t position, std::span<Byte> bytes, Call call) {
  size_t done = 0;
  while (done < bytes.size()) {
    const uint64_t at = static_cast<uint64_t>(position) + done;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    const auto count = static_cast<DWORD>(std::min(bytes.size() - done, kLargestTransfer));
    DWORD moved = 0;
    if (!call(HandleOf(file), bytes.data() + done, count, &moved, &place) || moved == 0) break;
    done += moved;
  }
  return done;
}

DWORD CreationOf(FileDisposition disposition) {
  switch (disposition) {
    case FileDisposition::kOpenExisting: return OPEN_EXISTING;
    case FileDisposition::kCreateAlways: return CREATE_ALWAYS;
    default: return CREATE_NEW;
  }
}

DWORD AttributesOf(WideStringView name) { return GetFileAttributesW(ToNative(WideString(name))); }

}  // namespace

FileHandle::~FileHandle() {
  if (*this) CloseHandle(HandleOf(*this));
}

size_t FileHandle::ReadAt(int64_t position, ByteSpan buffer) const {
  const size_t count = Transfer(*this, position, buffer, ReadFile);
  if (count < buffer.size() && static_cast<int64_t>(count) < Size() - position) throw EReadError();
  return count;
}

size_t FileHandle::WriteAt(int64_t position, ConstByteSpan bytes) const {
  return Transfer(*this, position, bytes, WriteFile);
}

int64_t FileHandle::Size() const {
  LARGE_INTEGER size;
  return GetFileSizeEx(HandleOf(*this), &size) ? size.QuadPart : 0;
}

bool FileHandle::SetSize(int64_t size) const {
  return SetFilePointerEx(HandleOf(*this), {.QuadPart = size}, nullptr, FILE_BEGIN) &&
         SetEndOfFile(HandleOf(*this));
}

FileHandle WideCreateFile(WideStringView name, FileRights access, FileRights sharing,
                          FileDisposition disposition) {
  const DWORD rights = (access.read ? GENERIC_READ : 0) | (access.write ? GENERIC_WRITE : 0);
  const DWORD share = (sharing.read ? FILE_SHARE_READ : 0) | (sharing.write ? FILE_SHARE_WRITE : 0);
  const DWORD attributes = disposition == FileDisposition::kCreateTemporary
                               ? FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE
                               : FILE_ATTRIBUTE_NORMAL;
  const WideString path(name);
  return FileHandle(reinterpret_cast<intptr_t>(CreateFileW(
      ToNative(path), rights, share, nullptr, CreationOf(disposition), attributes, nullptr)));
}

std::string LastErrorText() {
  char text[256];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, GetLastError(), 0, text, sizeof text, nullptr);
  return std::string(Trim({text, length}));
}

bool FileExists(WideStringView name) { return AttributesOf(name) != INVALID_FILE_ATTRIBUTES; }

WideString ExpandFileName(WideStringView name) {
  WideString given(name);
  WideString full(GetFullPathNameW(ToNative(given), 0, nullptr, nullptr), u'\0');
  const DWORD length = GetFullPathNameW(ToNative(given), static_cast<DWORD>(full.size()),
                                        ToNativeBuffer(full), nullptr);
  if (length == 0 || length >= full.size()) return given;
  return full.substr(0, length);
}

std::string SystemTempFolder() {
  char folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  return {folder, length < sizeof folder ? length : 0};
}

bool PathIsDirectory(std::string_view path) {
  const DWORD attributes = AttributesOf(Widen(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateDir(std::string_view path) { return CreateDirectoryW(ToNative(Widen(path)), nullptr); }

}  // namespace kovra
