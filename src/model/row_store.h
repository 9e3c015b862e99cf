// Where the rows of a bitmap lie: in memory, in a temporary file or in a platform bitmap.
#pragma once

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "model/file_buffer.h"
#include "model/pixel.h"

namespace kovra {

enum class TKvLocation : uint8_t { kvMemory, kvFile, kvTBitmap };
using enum TKvLocation;

enum class TKvMemoryAllocator : uint8_t { kHeap, kGlobal, kTagged };

// Neighbouring rows of a bitmap, all within reach at once. That is free in memory; from a file they
// are a copy, which a band of writable bytes stores when it ends.
template <class Byte>
class BasicRowBand {
 public:
  BasicRowBand(Byte* firstRow, int first, ptrdiff_t stride, TKvFileBuffer* file)
      : firstRow_(firstRow), first_(first), stride_(stride), file_(file) {}
  BasicRowBand(const BasicRowBand&) = delete;
  BasicRowBand& operator=(const BasicRowBand&) = delete;
  ~BasicRowBand() noexcept(false) {
    // While an exception passes, the region waits for the file to go rather than risk a second one.
    if (file_ != nullptr && std::uncaught_exceptions() == exceptions_)
      file_->UnmapRegion(firstRow_);
  }

  // By the row's number in the bitmap.
  Byte* operator[](int y) const { return firstRow_ + (y - first_) * stride_; }

  // From one row to the next one down; negative in memory.
  ptrdiff_t Stride() const { return stride_; }

 private:
  Byte* firstRow_;
  int first_;
  ptrdiff_t stride_;
  TKvFileBuffer* file_;
  int exceptions_ = std::uncaught_exceptions();
};

using RowBand = BasicRowBand<uint8_t>;
using ConstRowBand = BasicRowBand<const uint8_t>;

// The rows of one image together with their shape. A platform bitmap is always asked for its own
// shape, so changes that are made to it directly show at once.
class RowStore {
 public:
  RowStore() = default;
  RowStore(RowStore&& other) noexcept { Swap(other); }
  RowStore& operator=(RowStore other) noexcept {
    Swap(other);
    return *this;
  }

  // New rows are zero. Memory raises std::bad_alloc; a file that cannot be had gives no rows. A
  // file first charges the call's budget for the fetch of every row and the bytes of them all.
  static RowStore InMemory(Size size, int rowLen, TKvMemoryAllocator allocator);
  static RowStore InFile(Size size, int rowLen);
  static RowStore Owning(TBitmap bitmap);
  static RowStore Over(TBitmap& bitmap);
  static RowStore Over(uint8_t* bottomRow, Size size, int rowLen);
  static RowStore WithoutRows(Size size);

  Size GetSize() const { return platform_ != nullptr ? platform_->GetSize() : size_; }
  int RowLen() const { return platform_ != nullptr ? platform_->RowLen() : rowLen_; }
  TBitmap* Platform() const { return platform_; }
  bool IsInFile() const { return file_ != nullptr; }
  bool OwnsRows() const { return ownMemory_ || file_ || ownPlatform_; }

  // A row from a file lasts until the next one is fetched.
  uint8_t* Row(int y, TKvAccess access) const {
    if (platform_ != nullptr) return platform_->ScanLine(y).data();
    if (file_ != nullptr) return FetchFileRow(y, access);
    return bottomRow_ + ptrdiff_t{rowLen_} * (size_.height - 1 - y);
  }

  template <class Byte>
  BasicRowBand<Byte> Band(int first, int count, TKvAccess access) const {
    if (file_ == nullptr) return {Row(first, access), first, -ptrdiff_t{RowLen()}, nullptr};
    return {MapFileRows(first, count, access), first, rowLen_, &file_->buffer};
  }

  uint8_t* MapRow(int y, TKvAccess access);
  void UnmapRow(int y);
  void ReleaseMappedRows() const;

  // Both sides have the same size; of each row the shorter length is copied.
  void CopyRowsFrom(const RowStore& source);

  // Takes rows that `source` owns. A platform bitmap stays the same object, with new content.
  void Adopt(RowStore source);

 private:
  struct FileRows {
    TKvFileBuffer buffer;
    uint8_t* current = nullptr;
    std::vector<std::pair<int, uint8_t*>> mapped;
  };

  uint8_t* FetchFileRow(int y, TKvAccess access) const;
  uint8_t* MapFileRows(int first, int count, TKvAccess access) const;
  void Swap(RowStore& other) noexcept;

  Size size_;
  int rowLen_ = 0;
  uint8_t* bottomRow_ = nullptr;
  std::unique_ptr<void, void (*)(void*)> ownMemory_{nullptr, nullptr};
  std::unique_ptr<FileRows> file_;
  TBitmap* platform_ = nullptr;
  std::unique_ptr<TBitmap> ownPlatform_;
};

}  // namespace kovra
