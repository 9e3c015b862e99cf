// Whole files, and streams that misbehave.
#pragma once

#include <filesystem>

#include "platform/stream.h"
#include "platform/text.h"

namespace kovra {

// These throw, and so fail the test, when they cannot.
Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, ConstByteSpan bytes);

inline WideString WideName(const std::filesystem::path& path) { return path.u16string(); }

// A disk that is full after so many bytes.
class FullDiskStream final : public TCustomMemoryStream {
 public:
  explicit FullDiskStream(int64_t room) : room_(room) {}

  size_t Write(ConstByteSpan bytes) override;
  ConstByteSpan Memory() const override { return written_.Memory(); }

 private:
  int64_t room_;
  TMemoryStream written_;
};

}  // namespace kovra
