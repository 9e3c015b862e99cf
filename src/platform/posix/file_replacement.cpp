#include "platform/file_replacement.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

namespace kovra {
namespace {

constexpr int kMostLinks = 40;
constexpr size_t kMostAttributeBytes = size_t{64} << 10;

// Access control lists are among them.
void CopyExtendedAttributes(const std::string& source, int dest) {
  if (listxattr(source.c_str(), nullptr, 0) <= 0) return;
  std::string names(kMostAttributeBytes, '\0');
  Bytes value(kMostAttributeBytes);
  const ssize_t length = listxattr(source.c_str(), names.data(), names.size());
  for (const char* name = names.data(); name - names.data() < length;
       name += std::strlen(name) + 1) {
    const ssize_t size = getxattr(source.c_str(), name, value.data(), value.size());
    if (size >= 0) fsetxattr(dest, name, value.data(), static_cast<size_t>(size), 0);
  }
}

}  // namespace

// Link by link, since the last one may point to a file that is yet to be made.
WideString FollowLinks(const WideString& name) {
  WideString path = name;
  for (int links = 0; links < kMostLinks; ++links) {
    char text[PATH_MAX];
    const ssize_t length = readlink(Narrow(path).c_str(), text, sizeof text);
    if (length <= 0) break;
    const WideString next = Widen({text, static_cast<size_t>(length)});
    path = next.starts_with(u'/') ? next : FolderOf(path).append(next);
  }
  return path;
}

WideString FolderOf(const WideString& name) { return name.substr(0, name.rfind(u'/') + 1); }

FileKind KindOfFile(const WideString& name) {
  struct stat status {};
  if (lstat(Narrow(name).c_str(), &status) != 0) return FileKind::kMissing;
  return S_ISREG(status.st_mode) ? FileKind::kOrdinary : FileKind::kOther;
}

void InheritRights(const FileHandle& file, const WideString& predecessor) {
  const std::string source = Narrow(predecessor);
  const int dest = static_cast<int>(file.Native());
  struct stat status {};
  if (stat(source.c_str(), &status) != 0) return;

  // Few may give a file away, but a member may give it to the group. Failing that, the rights that
  // were the old group's must not pass to another.
  const bool sameGroup = fchown(dest, status.st_uid, status.st_gid) == 0 ||
                         fchown(dest, static_cast<uid_t>(-1), status.st_gid) == 0;
  CopyExtendedAttributes(source, dest);
  fchmod(dest, status.st_mode & (S_IRWXU | S_IRWXO | (sameGroup ? S_IRWXG : 0)));
}

bool PutFileInPlace(const WideString& file, const WideString& target) {
  return std::rename(Narrow(file).c_str(), Narrow(target).c_str()) == 0;
}

void RemoveFile(const WideString& name) { unlink(Narrow(name).c_str()); }

}  // namespace kovra
