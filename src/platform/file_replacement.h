// What each system does differently when one file takes the place of another.
#pragma once

#include "platform/file.h"

namespace kovra {

// The file that writing to this name would reach, behind any symbolic links.
WideString FollowLinks(const WideString& name);

// With its final separator; empty for a name without one.
WideString FolderOf(const WideString& name);

enum class FileKind : uint8_t { kMissing, kOrdinary, kOther };
FileKind KindOfFile(const WideString& name);

// Gives a new file those rights of the one that it will replace which PutFileInPlace does not.
void InheritRights(const FileHandle& file, const WideString& predecessor);

// Renames a closed file over another in the same folder, which need not exist.
bool PutFileInPlace(const WideString& file, const WideString& target);

void RemoveFile(const WideString& name);

}  // namespace kovra
