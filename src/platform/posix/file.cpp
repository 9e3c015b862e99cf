/*
 * Carries out file access with POSIX descriptors. Reads and writes go through one loop that names
 * the position in each call, so the descriptor's own offset plays no part. Failures leave their
 * cause in errno, which LastErrorText must read before another system call changes it.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "platform/exceptions.h"

namespace kovra {
namespace {

int DescriptorOf(const FileHandle& file) { return static_cast<int>(file.Native()); }

// Calls pread or pwrite until all bytes have moved or no more will.
template <class Byte, class Call>
size_t Transfer(const FileHandle& file, int64_t position, std::span<Byte> bytes, Call call) {
  size_t done = 0;
  while (done < bytes.size()) {
    // If 60 of 100 bytes move, the next round asks for 40 at position + 60.
    const ssize_t moved = call(DescriptorOf(file), bytes.data() + done, bytes.size() - done,
                               position + static_cast<int64_t>(done));
    // A signal interrupted the call before anything moved, so it is simply repeated.
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    done += static_cast<size_t>(moved);
  }
  return done;
}

int CreationOf(FileDisposition disposition) {
  switch (disposition) {
    case FileDisposition::kOpenExisting: return 0;
    case FileDisposition::kCreateAlways: return O_CREAT | O_TRUNC;
    // For new and temporary files alike, O_EXCL makes opening fail when the name is taken.
    default: return O_CREAT | O_EXCL;
  }
}

}  // namespace

FileHandle::~FileHandle() {
  if (*this) close(DescriptorOf(*this));
}

size_t FileHandle::ReadAt(int64_t position, ByteSpan buffer) const {
  const size_t count = Transfer(*this, position, buffer, pread);
  // Falling short is an error only if the file had more: reading 50 bytes at 80 of a 100-byte file
  // returns 20.
  if (count < buffer.size() && static_cast<int64_t>(count) < Size() - position) throw EReadError();
  return count;
}

size_t FileHandle::WriteAt(int64_t position, ConstByteSpan bytes) const {
  return Transfer(*this, position, bytes, pwrite);
}

int64_t FileHandle::Size() const {
  struct stat status {};
  return fstat(DescriptorOf(*this), &status) == 0 ? status.st_size : 0;
}

bool FileHandle::SetSize(int64_t size) const { return ftruncate(DescriptorOf(*this), size) == 0; }

// Files cannot be kept from other processes here, so the sharing is not looked at.
FileHandle WideCreateFile(WideStringView name, FileRights access, FileRights /*sharing*/,
                          FileDisposition disposition) {
  const std::string path = Narrow(name);
  const bool temporary = disposition == FileDisposition::kCreateTemporary;
  const int rights = !access.write ? O_RDONLY : access.read ? O_RDWR : O_WRONLY;
  // A failed open returns -1, which is kInvalid, so the handle is then invalid by itself.
  // O_CLOEXEC closes the descriptor in programs that the process executes.
  FileHandle file(
      open(path.c_str(), rights | CreationOf(disposition) | O_CLOEXEC, temporary ? 0600 : 0666));
  // Removes only the name; the data lasts until the descriptor closes, which also happens when the
  // process ends.
  if (file && temporary) unlink(path.c_str());
  return file;
}

std::string LastErrorText() { return std::generic_category().message(errno); }

bool FileExists(WideStringView name) { return access(Narrow(name).c_str(), F_OK) == 0; }

WideString ExpandFileName(WideStringView name) {
  char folder[PATH_MAX];
  // Without a readable current folder the name comes back unchanged, which still serves for an
  // error text.
  if (name.starts_with(u'/') || getcwd(folder, sizeof folder) == nullptr) return WideString(name);
  return Widen(folder) + u'/' + WideString(name);
}

std::string SystemTempFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the result would be the root folder.
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + '/';
}

bool PathIsDirectory(std::string_view path) {
  struct stat status {};
  return stat(std::string(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Also false when the directory exists already; the process's umask reduces the 0777.
bool CreateDir(std::string_view path) { return mkdir(std::string(path).c_str(), 0777) == 0; }

}  // namespace kovra
