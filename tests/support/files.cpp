/*
 * Moves whole files between disk and memory for tests, and imitates a disk that fills up.
 */
#include "support/files.h"

#include <algorithm>

#include "platform/file_stream.h"

namespace kovra {

Bytes ReadFileBytes(const std::filesystem::path& path) {
  TKvWideFileStream file(WideName(path));
  Bytes bytes(static_cast<size_t>(file.Size()));
  file.ReadBuffer(bytes);
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, ConstByteSpan bytes) {
  TKvWideFileStream(WideName(path), fmCreate).WriteBuffer(bytes);
}

size_t FullDiskStream::Write(ConstByteSpan bytes) {
  // A write that does not fit is cut short: with room for 10 bytes and position 8, five bytes
  // store two.
  const auto count = std::clamp<int64_t>(room_ - position_, 0, std::ssize(bytes));
  if (count == 0) return 0;
  written_.SetPosition(position_);
  position_ += count;
  return written_.Write(bytes.first(static_cast<size_t>(count)));
}

}  // namespace kovra
