// Open files, and the few questions that the library asks of the file system.
#pragma once

#include <string>
#include <utility>

#include "platform/bytes.h"
#include "platform/text.h"

namespace kovra {

// A mode for opening a file is one access value plus one sharing value.
inline constexpr int fmOpenRead = 0x00;
inline constexpr int fmOpenWrite = 0x01;
inline constexpr int fmOpenReadWrite = 0x02;
inline constexpr int fmShareExclusive = 0x10;
inline constexpr int fmShareDenyWrite = 0x20;
inline constexpr int fmShareDenyRead = 0x30;
inline constexpr int fmShareDenyNone = 0x40;
inline constexpr int fmCreate = 0xFFFF;

// Owns one handle of the operating system. Transfers name their position and return their count;
// a read that fails before the end of the file raises EReadError.
class FileHandle {
 public:
  static constexpr intptr_t kInvalid = -1;

  FileHandle() = default;
  explicit FileHandle(intptr_t native) : native_(native) {}
  FileHandle(FileHandle&& other) noexcept : native_(std::exchange(other.native_, kInvalid)) {}
  FileHandle& operator=(FileHandle other) noexcept {
    std::swap(native_, other.native_);
    return *this;
  }
  ~FileHandle();

  explicit operator bool() const { return native_ != kInvalid; }
  intptr_t Native() const { return native_; }

  size_t ReadAt(int64_t position, ByteSpan buffer) const;
  size_t WriteAt(int64_t position, ConstByteSpan bytes) const;
  int64_t Size() const;
  bool SetSize(int64_t size) const;

 private:
  intptr_t native_ = kInvalid;
};

enum class FileDisposition : uint8_t {
  kOpenExisting,
  kCreateAlways,
  kCreateNew,
  kCreateTemporary,  // As kCreateNew; the file goes when its handle is closed.
};

struct FileRights {
  bool read = false;
  bool write = false;
};

inline constexpr FileRights kReadAndWrite{.read = true, .write = true};

// These give an invalid handle on failure, and LastErrorText() then tells why.
FileHandle WideCreateFile(WideStringView name, FileRights access, FileRights sharing,
                          FileDisposition disposition);
FileHandle WideFileCreate(WideStringView name);
FileHandle WideFileOpen(WideStringView name, int mode);

std::string LastErrorText();

bool FileExists(WideStringView name);
WideString ExpandFileName(WideStringView name);

// The system's temporary folder, with its final separator.
std::string SystemTempFolder();

bool PathIsDirectory(std::string_view path);

// Creates one level; false when it could not.
bool CreateDir(std::string_view path);

// Creates every missing level of a path. Only an empty path raises.
void CreateDirectoryPath(std::string_view path);

}  // namespace kovra
