// Streams over files: by name, and temporary.
#pragma once

#include "platform/file.h"
#include "platform/stream.h"

namespace kovra {

class THandleStream : public TPositionedStream {
 public:
  explicit THandleStream(FileHandle handle) : handle_(std::move(handle)) {}

  size_t Read(ByteSpan buffer) override;
  size_t Write(ConstByteSpan bytes) override;
  int64_t Size() override { return handle_.Size(); }
  void SetSize(int64_t size) override;

 private:
  FileHandle handle_;
};

class TKvWideFileStream final : public THandleStream {
 public:
  // Raises EFCreateError with the mode fmCreate, and EFOpenError with any other.
  explicit TKvWideFileStream(WideStringView fileName, int mode = fmOpenRead | fmShareDenyWrite);
};

// A new file that disappears with the stream, or with the process.
class TKvTemporaryFileStream final : public THandleStream {
 public:
  // Raises EInOutError, also when a file of that name exists.
  explicit TKvTemporaryFileStream(const std::string& fileName);
};

// A name of the form <folder><prefix>-1A2B3C4D.tmp that no file has at this moment.
std::string MakeTempFileName(std::string_view prefix, std::string_view folder);

}  // namespace kovra
