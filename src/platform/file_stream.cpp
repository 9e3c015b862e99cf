/*
 * Streams here keep their own position and hand it to the file handle with each transfer. Their
 * constructors open the handle first and raise when it is invalid, so a constructed stream starts
 * with an open file.
 */
#include "platform/file_stream.h"

#include <algorithm>
#include <random>

#include "platform/exceptions.h"

namespace kovra {
namespace {

std::string FailureText(std::string_view verb, WideStringView fileName) {
  // Taken first, since expanding the name makes system calls that could replace the last error.
  const std::string reason = LastErrorText();
  return "Cannot " + std::string(verb) + " file \"" + Narrow(ExpandFileName(fileName)) + "\". " +
         reason;
}

FileHandle OpenOrRaise(WideStringView fileName, int mode) {
  FileHandle handle = mode == fmCreate ? WideFileCreate(fileName) : WideFileOpen(fileName, mode);
  if (handle) return handle;
  if (mode == fmCreate) throw EFCreateError(FailureText("create", fileName));
  throw EFOpenError(FailureText("open", fileName));
}

FileHandle CreateTemporaryOrRaise(const std::string& fileName) {
  FileHandle handle =
      WideCreateFile(Widen(fileName), kReadAndWrite, {}, FileDisposition::kCreateTemporary);
  if (!handle) throw EInOutError("Unable to create " + fileName);
  return handle;
}

std::string EightHexDigits(uint32_t number) {
  std::string digits;
  // From the highest four bits down, so leading zeros stay: 0x1A becomes "0000001A".
  for (int shift = 28; shift >= 0; shift -= 4) digits += "0123456789ABCDEF"[number >> shift & 15];
  return digits;
}

}  // namespace

size_t THandleStream::Read(ByteSpan buffer) {
  const size_t count = handle_.ReadAt(position_, buffer);
  // Advances by what was really moved, so after a short transfer the next one continues right
  // there.
  position_ += static_cast<int64_t>(count);
  return count;
}

size_t THandleStream::Write(ConstByteSpan bytes) {
  const size_t count = handle_.WriteAt(position_, bytes);
  position_ += static_cast<int64_t>(count);
  return count;
}

void THandleStream::SetSize(int64_t size) {
  if (!handle_.SetSize(size)) throw EWriteError();
  // Cutting a file to 40 bytes moves position 100 back to 40; growing it leaves the position
  // alone.
  position_ = std::min(position_, size);
}

TKvWideFileStream::TKvWideFileStream(WideStringView fileName, int mode)
    : THandleStream(OpenOrRaise(fileName, mode)) {}

TKvTemporaryFileStream::TKvTemporaryFileStream(const std::string& fileName)
    : THandleStream(CreateTemporaryOrRaise(fileName)) {}

std::string MakeTempFileName(std::string_view prefix, std::string_view folder) {
  std::random_device random;
  while (true) {
    // The remainder stays below 0x7FFFFFFF, so the first digit is 0 to 7.
    std::string name = std::string(folder) + std::string(prefix) + "-" +
                       EightHexDigits(random() % 0x7FFFFFFF) + ".tmp";
    if (!FileExists(Widen(name))) return name;
  }
}

}  // namespace kovra
