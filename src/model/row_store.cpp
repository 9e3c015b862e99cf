#include "model/row_store.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "model/size_gate.h"
#include "model/work_budget.h"

namespace kovra {
namespace {

constexpr size_t kMemoryAlignment = 32;

// A row fetched from the temporary file or stored back into it costs a seek and a read or a
// write: 25 us a row of any length under Wine (64-bit), measured over a million rows of 12 bytes.
constexpr WorkUnits kFileRowUnits = 25'000;
// Each byte written to the file: 1.5 ns, measured over rows of 12,000 bytes.
constexpr WorkUnits kFileByteUnits = 2;
// Whoever fills a bitmap in the file writes every row once, and whoever hands it out reads it back.
constexpr int kFilePasses = 2;

using OwnedMemory = std::unique_ptr<void, void (*)(void*)>;

OwnedMemory AllocateZeroed(size_t size, TKvMemoryAllocator allocator) {
  switch (allocator) {
    case TKvMemoryAllocator::kHeap:
      return {std::calloc(size, 1), [](void* block) { std::free(block); }};
    case TKvMemoryAllocator::kGlobal:
      return {GlobalAllocZero(size), [](void* block) { GlobalFreeAndNil(block); }};
    default: return {TaggedAlloc(size), [](void* block) { TaggedFree(block); }};
  }
}

}  // namespace

RowStore RowStore::InMemory(Size size, int rowLen, TKvMemoryAllocator allocator) {
  const size_t length = BufferLength(int64_t{rowLen} * size.height);
  size_t room = length + kMemoryAlignment;
  OwnedMemory memory = AllocateZeroed(room, allocator);
  void* start = memory.get();
  if (start == nullptr) throw std::bad_alloc();

  std::align(kMemoryAlignment, length, start, room);
  RowStore store = Over(static_cast<uint8_t*>(start), size, rowLen);
  store.ownMemory_ = std::move(memory);
  return store;
}

RowStore RowStore::InFile(Size size, int rowLen) {
  // A few bytes of a file can declare millions of rows, each of which is fetched on its own.
  const int64_t bytes = int64_t{rowLen} * size.height;
  CallBudget().Spend(size.height, kFilePasses * kFileRowUnits);
  CallBudget().Spend(bytes, kFileByteUnits);
  auto file = std::make_unique<FileRows>();
  if (!file->buffer.CreateFile("IMG", bytes)) return {};
  RowStore store = Over(nullptr, size, rowLen);
  store.file_ = std::move(file);
  return store;
}

RowStore RowStore::Owning(TBitmap bitmap) {
  RowStore store;
  store.ownPlatform_ = std::make_unique<TBitmap>(std::move(bitmap));
  store.platform_ = store.ownPlatform_.get();
  return store;
}

RowStore RowStore::Over(TBitmap& bitmap) {
  RowStore store;
  store.platform_ = &bitmap;
  return store;
}

RowStore RowStore::Over(uint8_t* bottomRow, Size size, int rowLen) {
  RowStore store;
  store.size_ = size;
  store.rowLen_ = rowLen;
  store.bottomRow_ = bottomRow;
  return store;
}

RowStore RowStore::WithoutRows(Size size) {
  return Over(nullptr, {std::max(size.width, 0), std::max(size.height, 0)}, 0);
}

uint8_t* RowStore::MapRow(int y, TKvAccess access) {
  if (!file_) return Row(y, access);
  return file_->mapped.emplace_back(y, MapFileRows(y, 1, access)).second;
}

void RowStore::UnmapRow(int y) {
  if (!file_) return;
  const auto found = std::ranges::find(file_->mapped, y, &std::pair<int, uint8_t*>::first);
  if (found == file_->mapped.end()) return;
  const uint8_t* buffer = found->second;
  file_->mapped.erase(found);
  file_->buffer.UnmapRegion(buffer);
}

void RowStore::ReleaseMappedRows() const {
  if (!file_) return;
  file_->current = nullptr;
  file_->mapped.clear();
  file_->buffer.UnmapAll();
}

void RowStore::CopyRowsFrom(const RowStore& source) {
  const int height = GetSize().height;
  if (file_ && source.file_ && rowLen_ == source.rowLen_) {
    ReleaseMappedRows();
    source.ReleaseMappedRows();
    source.file_->buffer.CopyTo(file_->buffer, int64_t{rowLen_} * height, 0);
    return;
  }
  const int length = std::min(RowLen(), source.RowLen());
  for (int y = 0; y < height && length > 0; ++y) {
    std::copy_n(source.Row(y, TKvAccess::kRead), length, Row(y, TKvAccess::kWrite));
  }
}

void RowStore::Adopt(RowStore source) {
  if (platform_ != nullptr && source.platform_ != nullptr) {
    *platform_ = std::move(*source.platform_);
  } else {
    Swap(source);
  }
}

uint8_t* RowStore::FetchFileRow(int y, TKvAccess access) const {
  return file_->current = MapFileRows(y, 1, access);
}

uint8_t* RowStore::MapFileRows(int first, int count, TKvAccess access) const {
  file_->buffer.UnmapRegion(std::exchange(file_->current, nullptr));
  return file_->buffer.MapRegion(access, int64_t{rowLen_} * count, int64_t{rowLen_} * first);
}

void RowStore::Swap(RowStore& other) noexcept {
  std::swap(size_, other.size_);
  std::swap(rowLen_, other.rowLen_);
  std::swap(bottomRow_, other.bottomRow_);
  std::swap(ownMemory_, other.ownMemory_);
  std::swap(file_, other.file_);
  std::swap(platform_, other.platform_);
  std::swap(ownPlatform_, other.ownPlatform_);
}

}  // namespace kovra
