/*
 * Stands in for mapped memory with a temporary file and a list of buffers. MapRegion reads a part
 * of the file into a buffer of its own, and UnmapRegion finds that buffer by its address and
 * writes it back unless it was mapped for reading. Changes therefore reach the file only when
 * their region is unmapped.
 */
#include "model/file_buffer.h"

#include <algorithm>

#include "model/settings.h"
#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {

bool TKvFileBuffer::CreateFile(std::string_view prefix, int64_t size) {
  DeleteFile();
  const std::string folder = TempDirectory.empty() ? SystemTempFolder() : TempDirectory;

  // Somebody else may take a name between its drawing and the file's creation.
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts && !stream_; ++attempt) {
    fileName_ = MakeTempFileName(prefix, folder);
    try {
      stream_ = std::make_unique<TKvTemporaryFileStream>(fileName_);
      SetSize(size);
    } catch (const Exception&) {
      // Without a stream the loop goes on and draws another name.
      stream_.reset();
    }
  }
  return IsAllocated();
}

void TKvFileBuffer::DeleteFile() {
  // Regions still mapped are dropped here without being written back.
  regions_.clear();
  stream_.reset();
}

uint8_t* TKvFileBuffer::MapRegion(TKvAccess access, int64_t size, int64_t position) {
  Bytes buffer(BufferLength(size));
  // A region for writing only skips the read and starts as zeros.
  if (stream_ && access != TKvAccess::kWrite) {
    stream_->SetPosition(position);
    stream_->Read(buffer);
  }
  regions_.push_back({position, std::move(buffer), access});
  return regions_.back().Buffer.data();
}

void TKvFileBuffer::UnmapRegion(const uint8_t* buffer) {
  const int index = FindRegion(buffer);
  if (index < 0) return;
  // The region leaves the list before it is written, so a failing write cannot make UnmapAll meet
  // it again.
  const TKvMappedRegion region = std::move(regions_[index]);
  regions_.erase(regions_.begin() + index);
  if (stream_ && region.Access != TKvAccess::kRead) {
    stream_->SetPosition(region.Position);
    stream_->WriteBuffer(region.Buffer);
  }
}

void TKvFileBuffer::UnmapAll() {
  while (!regions_.empty()) UnmapRegion(regions_.back().Buffer.data());
}

int TKvFileBuffer::FindRegion(const uint8_t* buffer) const {
  const auto found = std::ranges::find_if(
      regions_, [&](const TKvMappedRegion& region) { return region.Buffer.data() == buffer; });
  return found == regions_.end() ? -1 : static_cast<int>(found - regions_.begin());
}

void TKvFileBuffer::CopyTo(TKvFileBuffer& dest, int64_t size, int64_t position) {
  if (!stream_ || !dest.stream_) return;
  // Pending changes in either file must be written before the copy, and pointers to the regions
  // end here.
  UnmapAll();
  dest.UnmapAll();
  stream_->SetPosition(position);
  dest.stream_->SetPosition(position);
  dest.stream_->CopyFrom(*stream_, size);
}

}  // namespace kovra
