// The temporary file that holds an image too large for memory, worked on region by region.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_stream.h"

namespace kovra {

// Whether a region is read when it is mapped, and written back when it is unmapped.
enum class TKvAccess : uint8_t { kRead = 1, kWrite = 2, kReadWrite = 3 };

class TKvFileBuffer {
 public:
  // A zero-filled file in TempDirectory, or else in the system's temporary folder.
  bool CreateFile(std::string_view prefix, int64_t size);
  void DeleteFile();

  bool IsAllocated() const { return stream_ != nullptr; }
  const std::string& FileName() const { return fileName_; }
  void SetSize(int64_t size) { stream_->SetSize(size); }

  // Every region is a copy of its own: of two that overlap, the one unmapped last wins.
  uint8_t* MapRegion(TKvAccess access, int64_t size, int64_t position);
  void UnmapRegion(const uint8_t* buffer);
  void UnmapAll();

  // -1 when no region has that buffer.
  int FindRegion(const uint8_t* buffer) const;

  void CopyTo(TKvFileBuffer& dest, int64_t size, int64_t position);

 private:
  struct TKvMappedRegion {
    int64_t Position;
    Bytes Buffer;
    TKvAccess Access;
  };

  std::string fileName_;
  std::vector<TKvMappedRegion> regions_;
  std::unique_ptr<TKvTemporaryFileStream> stream_;
};

}  // namespace kovra
